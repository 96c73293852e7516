#include "job/PipThreadUnit.h"

#include <array>
#include <optional>

#include "platform/Files.h"
#include "platform/OsError.h"
#include "platform/Shell.h"
#include "platform/StdInput.h"
#include "platform/TempFiles.h"
#include "platform/Utf.h"

namespace {

// The part of `path` from the last "." after the last separator is replaced, else appended.
std::u16string ChangeFileExt(const std::u16string& path, const std::u16string& ext) {
  const std::size_t sep = path.rfind(platform::PathDelim);
  const std::size_t dot = path.rfind(u'.');
  if (dot != std::u16string::npos && (sep == std::u16string::npos || dot > sep)) {
    return path.substr(0, dot) + ext;
  }
  return path + ext;
}

// Guards against a temporary folder in which every name is taken.
constexpr int kMaxNameDraws = 0x10000;

}  // namespace

std::u16string MakeTempFileName(const std::u16string& Extension) {
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    const platform::TTempName reserved = platform::GetTempFileName(platform::GetTempPath(), u"~~");
    const std::u16string name = ChangeFileExt(reserved.Path, Extension);
    // An unreserved name is still returned: creating the file then says why it cannot be made.
    // A number whose name is taken keeps its reservation: that is what makes the next draw
    // another number.
    if (!reserved.Reserved || !platform::FileExists(name)) return name;
  }
  throw platform::EFCreateError(platform::OsErrorFileExists,
                                platform::ToUtf8(platform::GetTempPath()));
}

void DeleteSpoolFile(const std::u16string& PsPath) noexcept {
  if (PsPath.empty()) return;
  platform::DeleteFile(PsPath);
  // Windows takes "/" between folders too.
  const std::size_t sep = PsPath.find_last_of(std::u16string(platform::PathSeparators) + u"/");
  const std::u16string name = PsPath.substr(sep == std::u16string::npos ? 0 : sep + 1);
  // Only a spool file's own reservation: "~~" and its number, then ".tmp" for ".ps".
  if (name.size() > 5 && name.starts_with(u"~~") && name.ends_with(u".ps")) {
    platform::DeleteFile(ChangeFileExt(PsPath, u".tmp"));
  }
}

void TPipReadThread::Execute() {
  IsStopBuyUser = false;
  ReadPipeToFile();
}

void TPipReadThread::ReadPipeToFile() {
  PsTitle.clear();
  ReadedBytes = 0;
  fExceptionMessage.clear();
  platform::TStdInputStream input;

  // A name that turns up between the existence test and the creation is never opened: another
  // number is drawn.
  std::optional<platform::TFile> spool;
  for (int draw = 0; !spool; ++draw) {
    PsPath = MakeTempFileName(u".ps");
    spool = platform::TFile::CreateNew(PsPath);
    if (!spool && draw >= kMaxNameDraws) {
      throw platform::EFCreateError(platform::OsErrorFileExists, platform::ToUtf8(PsPath));
    }
  }

  input.SeekToStart();
  std::array<char, 1024> block;
  int32_t count;
  int64_t size = 0;
  do {
    count = input.Read(block.data(), static_cast<int32_t>(block.size()));
    // A job cut short by a failed read must not pass for a complete one.
    if (count < 0) fExceptionMessage = u"The print job could not be read to its end";
    // The file's size is what was written; only a short write (a full disk) needs asking the file.
    if (count > 0 && spool->Write(block.data(), count) == count) {
      size += count;
    } else if (count > 0) {
      size = spool->Size();
    }
    ReadedBytes = size;
    if (IsStopBuyUser) break;
    if (OnProgress) OnProgress();
  } while (static_cast<int64_t>(count) > 0);
  spool->Close();
}
