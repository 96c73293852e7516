#include "platform/TempFiles.h"

#include <cstdio>

#include "platform/Utf.h"
#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

std::u16string GetTempPath() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
  std::u16string folder = n > 0 && n <= MAX_PATH + 1 ? win32::FromWide(buffer, n) : u"C:\\";
  if (folder.back() != u'\\') folder += u'\\';
  return folder;
}

TTempName GetTempFileName(const std::u16string& folder, const std::u16string& prefix) {
  wchar_t buffer[MAX_PATH + 1] = {};
  // Number 0: the service picks a free one and creates the empty file under it.
  if (::GetTempFileNameW(win32::Wide(folder), win32::Wide(prefix), 0, buffer) != 0) {
    return {win32::FromWide(buffer), true};
  }
  // The name is still formed as the service would have, so the caller's error names a path.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(::GetTickCount() & 0xFFFF) | 1u);
  return {folder + prefix.substr(0, 3) + FromUtf8(hex) + u".tmp", false};
}

}  // namespace platform
