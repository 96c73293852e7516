#pragma once
// Cuts console output into lines: a line ends at LF, at CR, or at CR LF when both bytes come in
// the same read; NUL bytes are dropped; every other byte becomes one character through the ANSI
// code page. The unfinished line is carried to the next read.
#include <functional>
#include <string>
#include <string_view>

class TLineCutter {
 public:
  // Cuts one read. `onLine` gets each complete line; `stopRequested`, asked before each byte, ends
  // the cut early. Afterwards Pending() holds the unfinished line.
  void Cut(std::string_view bytes, const std::function<bool()>& stopRequested,
           const std::function<void(const std::u16string&)>& onLine);

  const std::u16string& Pending() const { return pending_; }
  void ClearPending() { pending_.clear(); }

 private:
  std::u16string pending_;
};
