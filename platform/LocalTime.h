#pragma once
#include <string>

namespace platform {

// The current local time in the user's long time format (on POSIX the locale's "%X").
std::u16string LongTimeText();

}  // namespace platform
