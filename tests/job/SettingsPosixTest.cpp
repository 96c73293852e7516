// Saving the settings keeps what the stored file is: its rights, a link, and a folder that takes
// no new file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "job/TIniSettings.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

void SaveAChoice(const std::string& path) {
  TSettings settings(FromUtf8(path));
  settings.SetPdfOutOpr(1);
  settings.Save();
}

TEST(SettingsFile, SaveKeepsTheFilesRights) {
  TTempDir dir;
  for (const mode_t mode : {0644, 0640, 0600, 0664}) {
    const std::string ini = dir / "ZelPDFWriter.ini";
    WriteFileBytes(ini, "[Settings]\r\nSaveAsIdx=1\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), mode), 0);
    SaveAChoice(ini);
    EXPECT_EQ(ModeOf(ini), mode);
    EXPECT_EQ(ReadFileBytes(ini), "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n\r\n");
  }
}

TEST(SettingsFile, SaveWritesThroughALinkToItsTarget) {
  TTempDir dir;
  std::filesystem::create_directory(dir / "shared");
  const std::string real = dir / "shared/settings.ini";
  const std::string ini = dir / "ZelPDFWriter.ini";
  WriteFileBytes(real, "[Settings]\r\nSaveAsIdx=1\r\n");
  std::filesystem::create_symlink("shared/settings.ini", ini);
  SaveAChoice(ini);
  EXPECT_TRUE(std::filesystem::is_symlink(ini)) << "the link is still a link";
  EXPECT_EQ(ReadFileBytes(real), "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n\r\n");
  EXPECT_EQ(std::filesystem::directory_iterator(dir / "shared")->path().filename(), "settings.ini")
      << "nothing else made beside the target";
}

// The file writable, its folder not: a read-only mount of the folder, with the file mounted on top
// from a writable place (permissions alone would not stop root, which the tests may run as). The
// test's private mount namespace (tests/isolate) makes this possible and keeps it to the test.
TEST(SettingsFile, FolderThatTakesNoNewFileGetsTheFileRewrittenInPlace) {
  TTempDir dir;
  const std::string folder = dir / "program";
  std::filesystem::create_directory(folder);
  const std::string ini = folder + "/ZelPDFWriter.ini";
  const std::string writable = dir / "writable.ini";
  WriteFileBytes(ini, "");
  WriteFileBytes(writable,
                 "[Settings]\r\nSaveAsIdx=1\r\nOutPutFile=a long value that the save shortens\r\n");
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace of its own to make a read-only folder in";
  }
  ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0);
  ASSERT_EQ(::mount(writable.c_str(), ini.c_str(), nullptr, MS_BIND, nullptr), 0);
  ASSERT_NE(::access((folder + "/new").c_str(), F_OK), 0);
  {
    TSettings settings(FromUtf8(ini));
    settings.SetPdfOutOpr(1);
    settings.SetOutPutName(u"short");
    EXPECT_NO_THROW(settings.Save());
  }
  EXPECT_EQ(ReadFileBytes(ini),
            "[Settings]\r\nSaveAsIdx=1\r\nOutPutFile=short\r\nPdfOutOprIdx=1\r\n\r\n");
  ::umount2(ini.c_str(), MNT_DETACH);
  ::umount2(folder.c_str(), MNT_DETACH);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1)
      << "no file was left in the folder";
}

}  // namespace
