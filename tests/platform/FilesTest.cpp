// Files as the spool reader and the settings store use them, on a real file system.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

// CreateNew reports a name that already exists with an empty optional rather than by throwing, and
// it leaves that file's bytes untouched. Only a free name gets a new, writable file.
TEST(Files, CreateNewNeverOpensAFileThatExists) {
  TTempDir dir;
  WriteFileBytes(dir / "~~BEEE.ps", "theirs");
  EXPECT_FALSE(platform::TFile::CreateNew(FromUtf8(dir / "~~BEEE.ps")).has_value());
  EXPECT_EQ(ReadFileBytes(dir / "~~BEEE.ps"), "theirs");

  auto mine = platform::TFile::CreateNew(FromUtf8(dir / "~~BEEF.ps"));
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->Write("mine", 4), 4);
  EXPECT_EQ(mine->Size(), 4);
  mine->Close();
  EXPECT_EQ(ReadFileBytes(dir / "~~BEEF.ps"), "mine");
}

// Other failures of CreateNew throw instead of returning empty. The message is the quoted UTF-8
// path followed by SysErrorMessage of the code the exception carries.
TEST(Files, FailuresNameThePathAndTheSystemsReason) {
  TTempDir dir;
  const std::string missing = dir / "no such folder/f.ps";
  try {
    platform::TFile::CreateNew(FromUtf8(missing));
    FAIL() << "no error";
  } catch (const platform::EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + missing + "\". " + platform::SysErrorMessage(e.Code));
    EXPECT_NE(e.Code, 0);
  }
  // A folder is not a file to read.
  EXPECT_THROW(platform::TFile::OpenRead(FromUtf8(dir.Path())), platform::EFOpenError);
  EXPECT_THROW(platform::TFile::OpenRead(FromUtf8(dir / "absent")), platform::EFOpenError);
  // A NUL never reaches the file system.
  EXPECT_THROW(platform::TFile::CreateAlways(FromUtf8(dir / "a") + u'\0' + u"b"),
               platform::EFCreateError);
}

TEST(Files, ExistenceRenameAndDelete) {
  TTempDir dir;
  WriteFileBytes(dir / "new", "new");
  WriteFileBytes(dir / "old", "old");
  EXPECT_TRUE(platform::FileExists(FromUtf8(dir / "old")));
  EXPECT_FALSE(platform::FileExists(FromUtf8(dir.Path())));
  EXPECT_TRUE(platform::DirectoryExists(FromUtf8(dir.Path())));
  EXPECT_FALSE(platform::DirectoryExists(FromUtf8(dir / "old")));

  platform::RenameFile(FromUtf8(dir / "new"), FromUtf8(dir / "old"));  // replaces
  EXPECT_EQ(ReadFileBytes(dir / "old"), "new");
  EXPECT_FALSE(platform::FileExists(FromUtf8(dir / "new")));
  // The first rename already moved "new" away, so renaming it again fails, and the failure throws
  // EFCreateError, the same type as a failed create.
  EXPECT_THROW(platform::RenameFile(FromUtf8(dir / "new"), FromUtf8(dir / "old")),
               platform::EFCreateError);

  EXPECT_TRUE(platform::DeleteFile(FromUtf8(dir / "old")));
  // DeleteFile answers with a bool and does not throw: true when it removed the file, false when
  // there was nothing to remove.
  EXPECT_FALSE(platform::DeleteFile(FromUtf8(dir / "old")));
}

TEST(Files, CreateAlwaysEmptiesAndReadGivesTheBytesBack) {
  TTempDir dir;
  // The earlier content is longer than the 12 bytes written next, so reading back exactly 12 shows
  // that CreateAlways truncated the file.
  WriteFileBytes(dir / "settings", "a long earlier content");
  {
    auto f = platform::TFile::CreateAlways(FromUtf8(dir / "settings"));
    EXPECT_EQ(f.Write("[Settings]\r\n", 12), 12);
    f.Flush(FromUtf8(dir / "settings"));
  }
  auto f = platform::TFile::OpenRead(FromUtf8(dir / "settings"));
  char buffer[64] = {};
  // The zeroed buffer is larger than the file, so one Read returns all 12 bytes and std::string
  // stops at the zero after them.
  EXPECT_EQ(f.Read(buffer, sizeof buffer), 12);
  EXPECT_EQ(std::string(buffer), "[Settings]\r\n");
  EXPECT_EQ(f.Read(buffer, sizeof buffer), 0) << "at the end";
}

}  // namespace
