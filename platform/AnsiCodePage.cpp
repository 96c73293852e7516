/*
 * Turns ANSI code-page bytes into UTF-16 text, one character per byte, through AnsiCharOf.
 */
#include "platform/AnsiCodePage.h"

namespace platform {

std::u16string AnsiToString(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char b : bytes) out += AnsiCharOf(static_cast<unsigned char>(b));
  return out;
}

}  // namespace platform
