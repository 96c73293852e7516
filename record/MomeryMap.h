#pragma once
// Shared status memory: the record that a converter client and this program exchange through the
// named blocks "ZEL Printer ShareMap" (the request) and "ZEL Printer Writer ShareMap" (progress and
// result).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SharedBlock.h"

// Text slots hold 256 characters and their NUL.
constexpr std::size_t SharedSlotUnits = 257;
constexpr std::size_t SharedTextMax = SharedSlotUnits - 1;

// Stored in `id` by every write, so a client can tell a record this program wrote ("ZELW").
constexpr int32_t WriterMarker = 0x5A454C57;

// The wire record at the start of each block: little-endian, texts in UTF-16 code units.
struct TSharedData {
  uint8_t Opened;
  uint8_t Padding1;
  char16_t DocSrcPath[SharedSlotUnits];
  char16_t DocDesPath[SharedSlotUnits];
  char16_t ConvertResult[SharedSlotUnits];
  char16_t ConvertStu[SharedSlotUnits];
  uint8_t Padding2[2];
  int32_t id;
};
using PSharedData = TSharedData*;

static_assert(std::endian::native == std::endian::little, "the record is little-endian");
static_assert(sizeof(TSharedData) == 2064);
static_assert(offsetof(TSharedData, Opened) == 0);
static_assert(offsetof(TSharedData, DocSrcPath) == 2);
static_assert(offsetof(TSharedData, DocDesPath) == 516);
static_assert(offsetof(TSharedData, ConvertResult) == 1030);
static_assert(offsetof(TSharedData, ConvertStu) == 1544);
static_assert(offsetof(TSharedData, id) == 2060);
static_assert(sizeof(TSharedData) <= platform::SharedBlockSize);

// The record's twin inside the program.
struct TSharedDataStr {
  bool Opened = false;
  std::u16string DocSrcPath;
  std::u16string DocDesPath;
  std::u16string ConvertResult;
  std::u16string ConvertStu;
  int32_t id = 0;
};

// The text of a slot: up to its first NUL, or all 257 code units when it holds none.
std::u16string SlotText(const char16_t (&slot)[SharedSlotUnits]);
// Zeroes the slot and puts `text` in it with its NUL, cut to 256 code units (never splitting a
// surrogate pair).
void PutSlotText(char16_t (&slot)[SharedSlotUnits], std::u16string_view text);

// Builds the record to write from the block's present contents and the non-blank texts of `data`.
TSharedData MergeSharedRecord(const TSharedData& present, const TSharedDataStr& data);

// Owns one named block.
class TshareDataClass {
 public:
  explicit TshareDataClass(const std::u16string& ShareDataName);
  ~TshareDataClass();
  TshareDataClass(const TshareDataClass&) = delete;
  TshareDataClass& operator=(const TshareDataClass&) = delete;

  // Creates the block, or opens the one that exists, keeps it, and sets `Opened` to 1. Raises.
  bool CreateNamedFileMapping();
  // The block as another process made it, or nothing. Never raises. The first block found is held
  // until this object goes, and later calls return it again.
  PSharedData ReadMapInfo() noexcept;
  // Raises when the block can no longer be opened by name or no view is held.
  bool WriteMapInfo(TSharedData Data);
  // Never raises; a failed write is skipped.
  bool WriteMapInfoStrVer(const TSharedDataStr& Data) noexcept;
  // Zeroes the whole block. Raises like WriteMapInfo.
  bool CloseMap();

  const std::u16string MpName;
  // The block made by CreateNamedFileMapping, and its view.
  std::unique_ptr<platform::TSharedBlock> hFileMapping;
  PSharedData PData = nullptr;

 private:
  TSharedData MergeShareData(const TSharedDataStr& Data);
  void CheckWritable();
  std::unique_ptr<platform::TSharedBlock> read_;  // the block found by ReadMapInfo
};

// The request block a client has created, or nothing: RequestMap.ReadMapInfo().
PSharedData GetShareRequest(TshareDataClass& RequestMap) noexcept;
// `Opened` false and the four texts empty; `id` stays.
void ClearShareDataStr(TSharedDataStr& Data);

inline const char16_t* const RequestMapName = u"ZEL Printer ShareMap";
inline const char16_t* const WriterMapName = u"ZEL Printer Writer ShareMap";
