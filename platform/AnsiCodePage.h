#pragma once
// Bytes that the system decodes "through the ANSI code page" are decoded one byte at a time.
#include <string>
#include <string_view>

namespace platform {

// The character that one byte of the ANSI code page stands for.
char16_t AnsiCharOf(unsigned char byte);

// Decodes every byte on its own; a character of several bytes is never reassembled.
std::u16string AnsiToString(std::string_view bytes);

}  // namespace platform
