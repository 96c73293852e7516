#include "platform/Display.h"

#include "platform/win32/Api.h"

namespace platform {

bool HasDisplay() {
  // A service's window station has no screen a user could see; an interactive one does.
  USEROBJECTFLAGS flags{};
  const HWINSTA station = ::GetProcessWindowStation();
  if (!station || !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) {
    return true;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace platform
