#pragma once
// The system's text is UTF-16; the operating system and Ghostscript speak UTF-8 here, so texts are
// converted only where they leave or enter the program.
#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-16 (a lone surrogate) becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Invalid UTF-8 becomes U+FFFD, one per bad byte.
std::u16string FromUtf8(std::string_view text);

}  // namespace platform
