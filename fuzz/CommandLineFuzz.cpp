// The command-line splitter: arguments quoted the way the converter quotes them split back to
// themselves, and any command line splits without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      platform::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  (void)platform::SplitCommandLine(text);

  // NUL separates the arguments of this input; the program name is a plain one.
  std::vector<std::u16string> args{u"gs"};
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\0', start);
    if (end == std::u16string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::u16string line = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) line += u" " + platform::QuoteArgument(args[i]);
  if (platform::SplitCommandLine(line) != args) std::abort();
  return 0;
}
