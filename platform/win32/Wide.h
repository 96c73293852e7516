#pragma once
// The system's UTF-16 text as the Windows API's wide strings: the same 16-bit units.
#include "platform/win32/Api.h"

#include <string>

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Empty text as no string at all, for the API's optional arguments.
inline const wchar_t* WideOrNull(const std::u16string& text) {
  return text.empty() ? nullptr : Wide(text);
}

inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

inline std::u16string FromWide(const wchar_t* text) {
  return FromWide(text, wcslen(text));
}

// INVALID_HANDLE_VALUE and NULL both mean "no handle"; the layer keeps NULL only.
inline HANDLE Checked(HANDLE h) {
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

}  // namespace platform::win32
