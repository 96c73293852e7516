// The settings file reader and writer: any bytes read, what Save would write reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "job/MemIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemIniFile first(u"/nonexistent/ZelPDFWriter.ini");
  first.Decode(std::string(reinterpret_cast<const char*>(data), size));
  const std::string written = first.Encode();
  TMemIniFile second(u"/nonexistent/ZelPDFWriter.ini");
  second.Decode(written);
  if (second.GetText() != first.GetText() || second.Encode() != written) std::abort();
  // Every value read as a number is one the reader accepts again when written back.
  int32_t v = 0;
  if (ParseIniInteger(first.ReadString(u"Settings", u"SaveAsIdx", u""), v)) {
    first.WriteInteger(u"Settings", u"SaveAsIdx", v);
    if (first.ReadInteger(u"Settings", u"SaveAsIdx", 12345) != v) std::abort();
  }
  return 0;
}
