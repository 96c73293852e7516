/*
 * Gives the current local time in the locale's time format; text too long for the buffer gives an
 * empty string.
 */
#include "platform/LocalTime.h"

#include <ctime>

#include "platform/Utf.h"

namespace platform {

std::u16string LongTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[128] = {};
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%X", &local);
  return FromUtf8(std::string(buffer, n));
}

}  // namespace platform
