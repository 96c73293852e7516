#include "platform/Shell.h"

#include <memory>
#include <thread>

#include "platform/Process.h"
#include "platform/SearchPath.h"
#include "platform/Utf.h"

namespace platform {

void ShellExecute(const std::u16string& verb, const std::u16string& file,
                  const std::u16string& /*parameters*/, const std::u16string& /*folder*/) noexcept {
  try {
    // The desktop's opener takes one file or address, as one argument: no shell sees it.
    if (verb != u"open" || file.empty() || file.find(u'\0') != std::u16string::npos) return;
    const auto opener = FindOnSearchPath(u"xdg-open");
    if (!opener) return;
    auto child = std::make_shared<TChildProcess>(
        TChildProcess::Start({ToUtf8(*opener), ToUtf8(file)}, TChildProcess::TStdio{}));
    // Reaped when it ends, without holding anyone up.
    std::thread([child] { child->Wait(); }).detach();
  } catch (...) {
  }
}

}  // namespace platform
