// The spool reader on POSIX: owner-only files, links never followed, permission errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/job/Spool.h"
#include "tests/support/Run.h"

namespace {

TEST(SpoolPosix, SpoolFileIsPrivate) {
  TTempDir dir;
  const TSpooled s = Spool(dir.Path(), "%!PS\n");
  ASSERT_TRUE(s.Error.empty()) << s.Error;
  struct stat st {};
  ASSERT_EQ(::stat(s.Path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a print job is private";
}

TEST(SpoolPosix, ExistingSpoolNameThatIsALinkIsNeverFollowed) {
  TTempDir dir;
  // With only two numbers free and "~~BEEE.ps" already a link, the job must land in "~~BEEF.ps"
  // while the link's target keeps its content.
  ReserveAllNumbersBut(dir, {0xBEEE, 0xBEEF});
  WriteFileBytes(dir / "victim", "theirs");
  std::filesystem::create_symlink(dir / "victim", dir / "~~BEEE.ps");
  const TSpooled s = Spool(dir.Path(), "%!PS-Adobe-3.0\nmine\n");
  ASSERT_TRUE(s.Error.empty()) << s.Error;
  EXPECT_EQ(s.Path, dir / "~~BEEF.ps");
  EXPECT_EQ(ReadFileBytes(s.Path), "%!PS-Adobe-3.0\nmine\n");
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "theirs");
}

TEST(SpoolPosix, ReasonsAreTheSystemsOwn) {
  TTempDir dir;
  const TSpooled s = Spool(dir.Path() + "/no such folder", "%!PS\n");
  EXPECT_NE(s.Error.find("No such file or directory"), std::string::npos) << s.Error;
  // Skipped for root, whom folder permissions do not stop. Mode 0500 removes write access, and
  // 0700 is restored afterwards so the temporary folder can be removed.
  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(dir.Path().c_str(), 0500);
    const TSpooled denied = Spool(dir.Path(), "%!PS\n");
    EXPECT_NE(denied.Error.find("Permission denied"), std::string::npos) << denied.Error;
    ::chmod(dir.Path().c_str(), 0700);
  }
}

}  // namespace
