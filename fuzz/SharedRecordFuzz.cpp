// The shared record: any block contents merged with any texts never reads or writes past a slot,
// and only the slots of non-blank texts change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "record/MomeryMap.h"

namespace {

std::u16string TakeText(const uint8_t*& p, const uint8_t* end) {
  if (p == end) return {};
  const std::size_t wanted = *p++ * 3u;
  const std::size_t units = std::min<std::size_t>(wanted, static_cast<std::size_t>(end - p) / 2);
  std::u16string s(units, u'\0');
  std::memcpy(s.data(), p, units * 2);
  p += units * 2;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The block's bytes on the heap, exactly as large as the record, so a stray access is seen.
  auto present = std::make_unique<TSharedData>();
  std::memset(present.get(), 0, sizeof(TSharedData));
  const std::size_t head = std::min(size, sizeof(TSharedData));
  std::memcpy(present.get(), data, head);
  const uint8_t* p = data + head;
  const uint8_t* end = data + size;
  TSharedDataStr str;
  str.DocSrcPath = TakeText(p, end);
  str.DocDesPath = TakeText(p, end);
  str.ConvertResult = TakeText(p, end);
  str.ConvertStu = TakeText(p, end);

  const TSharedData merged = MergeSharedRecord(*present, str);
  if (merged.Opened != present->Opened || merged.id != present->id) std::abort();
  const struct {
    const char16_t (&before)[SharedSlotUnits];
    const char16_t (&after)[SharedSlotUnits];
    const std::u16string& text;
  } slots[] = {{present->DocSrcPath, merged.DocSrcPath, str.DocSrcPath},
               {present->DocDesPath, merged.DocDesPath, str.DocDesPath},
               {present->ConvertResult, merged.ConvertResult, str.ConvertResult},
               {present->ConvertStu, merged.ConvertStu, str.ConvertStu}};
  for (const auto& s : slots) {
    const std::u16string read = SlotText(s.after);
    if (read.size() > SharedSlotUnits) std::abort();
    bool blank = true;
    for (const char16_t c : s.text) blank = blank && c <= 32;
    if (blank) {
      if (std::memcmp(s.before, s.after, sizeof s.after) != 0) std::abort();
    } else if (s.after[SharedTextMax] != u'\0' || read.size() > SharedTextMax ||
               s.text.compare(0, read.size(), read) != 0) {
      std::abort();
    }
  }
  return 0;
}
