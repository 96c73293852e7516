#include "record/MomeryMap.h"

#include <cstring>

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "record/Blank.h"

std::u16string SlotText(const char16_t (&slot)[SharedSlotUnits]) {
  // A client may be rewriting the slot while it is read: never look past it.
  std::size_t n = 0;
  while (n < SharedSlotUnits && slot[n] != u'\0') ++n;
  return std::u16string(slot, n);
}

void PutSlotText(char16_t (&slot)[SharedSlotUnits], std::u16string_view text) {
  std::size_t n = std::min(text.size(), SharedTextMax);
  // Half a surrogate pair is not a character; leave the whole pair out.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, text.data(), n * sizeof(char16_t));
}

TSharedData MergeSharedRecord(const TSharedData& present, const TSharedDataStr& data) {
  TSharedData result = present;
  const auto merge = [](char16_t(&slot)[SharedSlotUnits], const std::u16string& text) {
    if (!IsBlank(text)) PutSlotText(slot, text);
  };
  merge(result.DocSrcPath, data.DocSrcPath);
  merge(result.DocDesPath, data.DocDesPath);
  merge(result.ConvertResult, data.ConvertResult);
  merge(result.ConvertStu, data.ConvertStu);
  return result;
}

TshareDataClass::TshareDataClass(const std::u16string& ShareDataName) : MpName(ShareDataName) {}

TshareDataClass::~TshareDataClass() = default;

bool TshareDataClass::CreateNamedFileMapping() {
  hFileMapping = platform::TSharedBlock::CreateOrOpen(MpName);
  PData = static_cast<PSharedData>(hFileMapping->Data());
  PData->Opened = 1;
  return true;
}

PSharedData TshareDataClass::ReadMapInfo() noexcept {
  // Holding the first block found keeps it alive for later probes, whatever its creator does, and
  // keeps repeated probes from piling up descriptors or mappings.
  if (!read_) read_ = platform::TSharedBlock::OpenExisting(MpName);
  return read_ ? static_cast<PSharedData>(read_->Data()) : nullptr;
}

void TshareDataClass::CheckWritable() {
  if (!platform::TSharedBlock::Exists(MpName)) {
    platform::RaiseOSError(platform::OsErrorNotFound,
                           "Cannot open shared block \"" + platform::ToUtf8(MpName) + "\"");
  }
  if (!PData) {
    platform::RaiseOSError(platform::OsErrorInvalidArgument,
                           "No view of shared block \"" + platform::ToUtf8(MpName) + "\"");
  }
}

bool TshareDataClass::WriteMapInfo(TSharedData Data) {
  CheckWritable();
  PData->Opened = Data.Opened;
  PData->id = WriterMarker;
  // Each text up to and including its NUL; what follows in the slot stays as it was.
  const auto copy = [](char16_t(&to)[SharedSlotUnits], const char16_t(&from)[SharedSlotUnits]) {
    std::size_t n = 0;
    while (n < SharedSlotUnits && from[n] != u'\0') ++n;
    std::memcpy(to, from, std::min(n + 1, SharedSlotUnits) * sizeof(char16_t));
  };
  copy(PData->DocSrcPath, Data.DocSrcPath);
  copy(PData->DocDesPath, Data.DocDesPath);
  copy(PData->ConvertResult, Data.ConvertResult);
  copy(PData->ConvertStu, Data.ConvertStu);
  return true;
}

TSharedData TshareDataClass::MergeShareData(const TSharedDataStr& Data) {
  const PSharedData present = ReadMapInfo();
  if (!present) {
    platform::RaiseOSError(platform::OsErrorNotFound,
                           "Cannot read shared block \"" + platform::ToUtf8(MpName) + "\"");
  }
  TSharedData snapshot;
  std::memcpy(&snapshot, present, sizeof snapshot);
  return MergeSharedRecord(snapshot, Data);
}

bool TshareDataClass::WriteMapInfoStrVer(const TSharedDataStr& Data) noexcept {
  try {
    return WriteMapInfo(MergeShareData(Data));
  } catch (...) {
    return false;  // status writes never report failure
  }
}

bool TshareDataClass::CloseMap() {
  CheckWritable();
  std::memset(PData, 0, platform::SharedBlockSize);
  return true;
}

PSharedData GetShareRequest(TshareDataClass& RequestMap) noexcept {
  return RequestMap.ReadMapInfo();
}

void ClearShareDataStr(TSharedDataStr& Data) {
  Data.Opened = false;
  Data.DocSrcPath.clear();
  Data.DocDesPath.clear();
  Data.ConvertResult.clear();
  Data.ConvertStu.clear();
}
