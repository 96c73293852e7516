// The runner's line cutter: whatever way the output is split into reads, the characters that come
// out are the bytes that went in, less NUL, CR and LF, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "job/LineCutter.h"
#include "platform/AnsiCodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte seeds the read sizes.
  unsigned seed = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TLineCutter cutter;
  std::u16string out;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % 64, bytes.size() - at);
    cutter.Cut(std::string_view(bytes).substr(at, n), nullptr, [&](const std::u16string& l) {
      out += l;
      ++lines;
    });
    at += n;
  }
  out += cutter.Pending();
  std::u16string expected;
  std::size_t ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n' || b == '\r') ++ends;
    if (b == 0 || b == '\n' || b == '\r') continue;
    expected += platform::AnsiCharOf(b);
  }
  if (out != expected || lines > ends) std::abort();
  return 0;
}
