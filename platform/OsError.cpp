/*
 * Builds the platform layer's error messages, pairing the caller's context or path with the
 * system's own text for the error number.
 */
#include "platform/OsError.h"

namespace platform {

void RaiseOSError(int code, const std::string& context) {
  throw EOSError(code, context + ": " + SysErrorMessage(code));
}

EFCreateError::EFCreateError(int code, const std::string& path)
    : EOSError(code, "Cannot create file \"" + path + "\". " + SysErrorMessage(code)) {}

EFOpenError::EFOpenError(int code, const std::string& path)
    : EOSError(code, "Cannot open file \"" + path + "\". " + SysErrorMessage(code)) {}

}  // namespace platform
