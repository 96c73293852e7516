#include "platform/OsError.h"

#include <cstring>

namespace platform {

std::string SysErrorMessage(int code) {
  char buffer[256] = {};
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("Unknown error ") + std::to_string(code);
}

void RaiseOSError(int code, const std::string& context) {
  throw EOSError(code, context + ": " + SysErrorMessage(code));
}

EFCreateError::EFCreateError(int code, const std::string& path)
    : EOSError(code, "Cannot create file \"" + path + "\". " + SysErrorMessage(code)) {}

EFOpenError::EFOpenError(int code, const std::string& path)
    : EOSError(code, "Cannot open file \"" + path + "\". " + SysErrorMessage(code)) {}

}  // namespace platform
