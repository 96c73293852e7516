#include "platform/win32/Api.h"

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Wide.h"

namespace platform {

const int OsErrorNotFound = ERROR_FILE_NOT_FOUND;
const int OsErrorInvalidArgument = ERROR_INVALID_PARAMETER;
const int OsErrorFileExists = ERROR_FILE_EXISTS;

std::string SysErrorMessage(int code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || !text) return "Unknown error " + std::to_string(code);
  std::u16string message = win32::FromWide(text, n);
  ::LocalFree(text);
  // The system's texts end with a line break and often a full stop; the callers add their own.
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  return ToUtf8(message);
}

}  // namespace platform
