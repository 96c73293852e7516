#include "platform/LocalTime.h"

#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

std::u16string LongTimeText() {
  wchar_t buffer[128] = {};
  // No format given: the user's long time format.
  const int n = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, buffer, 128);
  return n > 0 ? win32::FromWide(buffer) : std::u16string();
}

}  // namespace platform
