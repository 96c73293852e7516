#pragma once
// Command lines as the Windows C runtime splits them, so that a command line built for Windows
// (quoted paths, switches with quoted values) means the same arguments everywhere.
#include <string>
#include <vector>

namespace platform {

// The first token is the program name: quotes toggle, backslashes are plain characters. Every later
// argument follows the runtime's rules: blanks and tabs outside quotes separate; 2n backslashes
// before a quote give n backslashes and the quote toggles quoting; 2n+1 give n backslashes and a
// literal quote; a doubled quote inside quotes is a literal quote; other backslashes are literal.
std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine);

// The inverse for one argument: quoted when needed so that SplitCommandLine gives it back.
std::u16string QuoteArgument(const std::u16string& argument);

}  // namespace platform
