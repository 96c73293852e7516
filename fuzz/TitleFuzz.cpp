// Titles from any job start: never empty, at most 200 characters, nothing a file name cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "job/PsTitle.h"
#include "platform/Utf.h"

namespace {

void Check(const std::u16string& name, std::size_t max) {
  if (name.empty() || name.size() > max) std::abort();
  for (const char16_t c : name) {
    switch (c) {
      case u'"':
      case u'*':
      case u'/':
      case u':':
      case u'<':
      case u'>':
      case u'?':
      case u'\\':
      case u'|':
      case u'\0':
        std::abort();
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(ExtractPsTitle(DecodeUsAscii(bytes)), 200);
  // Any text at all, UTF-16 included, through the file-name rule on its own.
  const std::u16string text = platform::FromUtf8(bytes);
  const std::u16string valid = MakeValidFileName(text, u"09:05:07");
  bool blank = true;
  for (const char16_t c : text) blank = blank && c <= 32;
  if (blank ? valid != u"Document09_05_07" : valid.size() != text.size()) std::abort();
  Check(valid, valid.size());
  return 0;
}
