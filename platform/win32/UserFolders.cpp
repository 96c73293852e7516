/*
 * Finds the user's home and configuration folders from the environment, tests whether a file or
 * folder may be written, and creates a chain of folders. Folders are returned with a trailing
 * separator, and MayWrite treats a path ending in one as a folder.
 */
#include "platform/UserFolders.h"

#include "platform/win32/Api.h"

#include <string>

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Wide.h"

namespace platform {

namespace {

std::u16string FolderFromEnvironment(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD n = ::GetEnvironmentVariableW(name, buffer, 32768);
  // A missing or empty variable, or a value too long for the buffer (then n is the size needed),
  // throws as not found.
  if (n == 0 || n >= 32768) {
    RaiseOSError(ERROR_ENVVAR_NOT_FOUND,
                 "Cannot find the user's folder %" + ToUtf8(win32::FromWide(name)) + "%");
  }
  std::u16string folder = win32::FromWide(buffer, n);
  // The folder ends with a separator so that a file name can be appended directly.
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}

}  // namespace

std::u16string UserHomeFolder() {
  return FolderFromEnvironment(L"USERPROFILE");
}

std::u16string UserConfigFolder() {
  return FolderFromEnvironment(L"APPDATA");
}

bool MayWrite(const std::u16string& path) {
  if (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) {
    // The access rights of a folder are only known by trying: a probe file, gone when closed.
    const std::u16string probe =
        path + u"~~zel-probe-" + win32::FromWide(std::to_wstring(::GetCurrentProcessId()).c_str());
    // The process id keeps probes from different processes apart, CREATE_NEW never touches an
    // existing file, and FILE_FLAG_DELETE_ON_CLOSE removes the probe at CloseHandle.
    const HANDLE h = ::CreateFileW(win32::Wide(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
  }
  // A file is tested by opening it for writing without creating it, so a missing file gives false.
  const HANDLE h = ::CreateFileW(win32::Wide(path), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

void MakeFolders(const std::u16string& folder) {
  // The search starts at index 3 to skip the separator after a drive. For C:\a\b the first folder
  // made is C:\a, then C:\a\b.
  std::size_t end = folder.find_first_of(u"\\/", 3);
  for (;; end = folder.find_first_of(u"\\/", end + 1)) {
    const std::u16string part = folder.substr(0, end);
    if (!part.empty() && !::CreateDirectoryW(win32::Wide(part), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      RaiseOSError(static_cast<int>(::GetLastError()),
                   "Cannot create folder \"" + ToUtf8(part) + "\"");
    }
    if (end == std::u16string::npos || end + 1 == folder.size()) return;
  }
}

}  // namespace platform
