#pragma once
// Hands a file or a web address to the desktop shell, which opens it with whatever program is
// registered for it. Nothing is reported back: a missing file or opener simply has no effect.
#include <string>

namespace platform {

// The path paths are split at: "\" and ":" on Windows, "/" on POSIX.
#ifdef _WIN32
inline constexpr const char16_t* PathSeparators = u"\\:";
#else
inline constexpr const char16_t* PathSeparators = u"/";
#endif

void ShellExecute(const std::u16string& verb, const std::u16string& file,
                  const std::u16string& parameters, const std::u16string& folder) noexcept;

}  // namespace platform
