#include "platform/NamedLock.h"

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

TNamedLock::TNamedLock(const std::u16string& name, const std::function<bool()>* keepWaiting) {
  // A named mutex in the session's namespace, beside the named blocks.
  handle_.Reset(::CreateMutexW(nullptr, FALSE, win32::Wide(name)));
  if (!handle_.Valid()) {
    RaiseOSError(static_cast<int>(::GetLastError()), "Cannot open lock \"" + ToUtf8(name) + "\"");
  }
  // A holder that ended without letting go leaves the mutex abandoned: it is then ours.
  DWORD r;
  while ((r = ::WaitForSingleObject(handle_.Get(), keepWaiting ? 20 : INFINITE)) == WAIT_TIMEOUT) {
    if (!(*keepWaiting)()) return;
  }
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) {
    const int e = static_cast<int>(::GetLastError());
    handle_.Reset();
    RaiseOSError(e, "Cannot lock \"" + ToUtf8(name) + "\"");
  }
  held_ = true;
}

// The mutex belongs to the thread that took it; closing the handle alone would leave it held.
TNamedLock::~TNamedLock() {
  if (held_) ::ReleaseMutex(handle_.Get());
}

}  // namespace platform
