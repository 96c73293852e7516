#include <cerrno>
#include <cstring>

#include "platform/OsError.h"

namespace platform {

const int OsErrorNotFound = ENOENT;
const int OsErrorInvalidArgument = EINVAL;
const int OsErrorFileExists = EEXIST;

std::string SysErrorMessage(int code) {
  char buffer[256] = {};
  // GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("Unknown error ") + std::to_string(code);
}

}  // namespace platform
