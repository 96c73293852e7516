#pragma once
// Blank texts: what is left after removing leading and trailing characters of code 32 or lower.
#include <string>
#include <string_view>

// The text without its leading and trailing blanks and control characters.
inline std::u16string TrimBlank(std::u16string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] <= 32) ++b;
  while (e > b && text[e - 1] <= 32) --e;
  return std::u16string(text.substr(b, e - b));
}

inline bool IsBlank(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c > 32) return false;
  }
  return true;
}
