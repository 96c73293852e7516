#include "platform/Shell.h"

#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

void ShellExecute(const std::u16string& verb, const std::u16string& file,
                  const std::u16string& parameters, const std::u16string& folder) noexcept {
  // The shell takes the file as one item; a missing file or opener only makes the call fail,
  // which nobody is told about.
  if (file.empty() || file.find(u'\0') != std::u16string::npos) return;
  (void)::ShellExecuteW(nullptr, win32::WideOrNull(verb), win32::Wide(file),
                        win32::WideOrNull(parameters), win32::WideOrNull(folder), SW_SHOWNORMAL);
}

}  // namespace platform
