// The spool reader, run in a real process with the job on its standard input.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "tests/job/Spool.h"
#include "tests/support/Run.h"

namespace {

std::string EveryByteValue(std::size_t size) {
  std::string s(size, '\0');
  // The value i*7 + i/256 runs through all 256 byte values in each block, NUL and line-end bytes
  // included. The i/256 term shifts each 256-byte block by one.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

TEST(Spool, SpoolFileIsByteIdenticalToTheJob) {
  // The sizes cover an empty job, a single byte and a 10 MiB job.
  for (const std::size_t size : {0u, 1u, 1024u, 5000u, 10u * 1024 * 1024}) {
    TTempDir dir;
    const std::string job = EveryByteValue(size);
    const TSpooled s = Spool(dir.Path(), job);
    ASSERT_TRUE(s.Error.empty()) << s.Error;
    EXPECT_EQ(s.Bytes, static_cast<long long>(size));
    EXPECT_TRUE(ReadFileBytes(s.Path) == job) << "size " << size;
    const std::string name = std::filesystem::path(s.Path).filename().string();
    EXPECT_TRUE(
        std::filesystem::equivalent(std::filesystem::path(s.Path).parent_path(), dir.Path()));
    EXPECT_EQ(name.substr(0, 2), "~~");
    EXPECT_EQ(name.substr(name.size() - 3), ".ps");
    // The reservation of the same number stays beside it.
    EXPECT_TRUE(std::filesystem::exists(s.Path.substr(0, s.Path.size() - 3) + ".tmp"));
  }
}

TEST(Spool, NoStandardInputGivesAnEmptySpoolFile) {
  TTempDir dir;
  // With standard input closed, the spool file is still created, and it is empty.
  const TSpooled s = Spool(dir.Path(), "", /*closeStdin=*/true);
  ASSERT_TRUE(s.Error.empty()) << s.Error;
  EXPECT_EQ(s.Bytes, 0);
  EXPECT_EQ(ReadFileBytes(s.Path), "");
}

TEST(Spool, UncreatableSpoolFileRaisesAnErrorNamingPathAndReason) {
  TTempDir dir;
  const std::string missing = dir.Path() + char(platform::PathDelim) + "no such folder";
  const TSpooled s = Spool(missing, "%!PS\n");
  // The number after "~~" is unknown, so only the prefix up to it is checked. The text after the
  // closing ".ps\". " must then hold some reason.
  const std::string named = "Cannot create file \"" + missing + char(platform::PathDelim) + "~~";
  ASSERT_EQ(s.Error.substr(0, named.size()), named) << s.Error;
  const std::size_t reason = s.Error.find(".ps\". ");
  ASSERT_NE(reason, std::string::npos) << s.Error;
  EXPECT_GT(s.Error.size(), reason + 7) << "the system's reason follows: " << s.Error;
}

}  // namespace
