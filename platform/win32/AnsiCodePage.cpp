#include "platform/AnsiCodePage.h"

#include "platform/win32/Api.h"

namespace platform {

char16_t AnsiCharOf(unsigned char byte) {
  const char in = static_cast<char>(byte);
  wchar_t out = 0;
  // A byte the code page leaves undefined, or the lead byte of a double-byte character on its
  // own, keeps its own code point.
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) {
    return static_cast<char16_t>(byte);
  }
  return static_cast<char16_t>(out);
}

}  // namespace platform
