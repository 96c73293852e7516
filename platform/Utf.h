#pragma once
// The system's text is UTF-16; the operating system and Ghostscript speak UTF-8 here, so texts are
// converted only where they leave or enter the program.
#include <string>
#include <string_view>

namespace platform {

// Bytes that are no UTF-8 (a POSIX name may hold any) round-trip: FromUtf8 carries each such byte
// as a lone low surrogate U+DC80 to U+DCFF, and ToUtf8 gives that byte back. Any other lone
// surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace platform
