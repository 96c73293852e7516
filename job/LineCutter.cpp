/*
 * Cut starts from the previous read's unfinished line and calls onLine at each LF, CR or same-read
 * CR LF. It stores the rest as pending. Bytes after a stop request are not kept.
 */
#include "job/LineCutter.h"

#include "platform/AnsiCodePage.h"

void TLineCutter::Cut(std::string_view bytes, const std::function<bool()>& stopRequested,
                      const std::function<void(const std::u16string&)>& onLine) {
  std::u16string line = std::move(pending_);
  pending_.clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (stopRequested && stopRequested()) break;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0) continue;
    if (b == '\n' || b == '\r') {
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      onLine(line);
      line.clear();
      continue;
    }
    line += platform::AnsiCharOf(b);
  }
  pending_ = std::move(line);
}
