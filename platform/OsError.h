#pragma once
// Errors raised by the platform layer: each carries the system's error number and its text, so the
// message a user finally sees says what the operating system reported.
#include <stdexcept>
#include <string>

namespace platform {

class EOSError : public std::runtime_error {
 public:
  EOSError(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
  const int Code;
};

// A file that could not be created; the message names the path and the system's reason.
class EFCreateError : public EOSError {
 public:
  EFCreateError(int code, const std::string& path);
};

// A file that could not be opened; the message names the path and the system's reason.
class EFOpenError : public EOSError {
 public:
  EFOpenError(int code, const std::string& path);
};

// The system's text for an error number (errno on POSIX, GetLastError() on Windows).
std::string SysErrorMessage(int code);

// Error numbers that callers raise themselves, in the system's own numbering.
extern const int OsErrorNotFound;
extern const int OsErrorInvalidArgument;
extern const int OsErrorFileExists;

// Raises EOSError for `code` with "context: system text".
[[noreturn]] void RaiseOSError(int code, const std::string& context);

}  // namespace platform
