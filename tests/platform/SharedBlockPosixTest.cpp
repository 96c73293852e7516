// Named blocks on POSIX: shared-memory objects that only their owner may use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Processes.h"

namespace {

class SharedBlockPosix : public ::testing::Test {
 protected:
  void TearDown() override { platform::TSharedBlock::Unlink(name); }
  std::u16string name = TestName(u"posix block");
};

TEST_F(SharedBlockPosix, UntrustedOrSmallBlocksCountAsAbsent) {
  THolder holder(name, "/x.pdf");
  const std::string sys = platform::TSharedBlock::SystemName(name);
  const int fd = ::shm_open(sys.c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
  } cases[] = {
      {"group and others may read", [&] { ::fchmod(fd, 0644); }, [&] { ::fchmod(fd, 0600); }},
      {"others may write", [&] { ::fchmod(fd, 0602); }, [&] { ::fchmod(fd, 0600); }},
      {"smaller than a block", [&] { (void)::ftruncate(fd, 2559); },
       [&] { (void)::ftruncate(fd, 2560); }},
  };
  for (const auto& c : cases) {
    c.spoil();
    EXPECT_EQ(platform::TSharedBlock::OpenExisting(name), nullptr) << c.what;
    c.mend();
    EXPECT_NE(platform::TSharedBlock::OpenExisting(name), nullptr) << c.what;
  }
  if (::geteuid() == 0) {  // only root can hand the block to another owner
    ASSERT_EQ(::fchown(fd, 12345, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(platform::TSharedBlock::OpenExisting(name), nullptr) << "another owner";
    EXPECT_THROW(platform::TSharedBlock::CreateOrOpen(name), std::exception) << "another owner";
  }
  ::close(fd);
}

// On Windows a probe's handle keeps the mapping for that moment; here a block that no one holds
// is started afresh by its next creator however busily others ask about it.
TEST_F(SharedBlockPosix, CreatorStartsALeftBehindBlockAfreshWhileOthersProbe) {
  {
    THolder left(name, "/left behind.pdf");
    left.Kill();
  }
  THolder busy({"--probe", platform::ToUtf8(name)});
  for (int i = 0; i < 200; ++i) {
    const auto block = platform::TSharedBlock::CreateOrOpen(name);
    auto* rec = static_cast<PSharedData>(block->Data());
    ASSERT_EQ(SlotText(rec->DocDesPath), u"") << "try " << i;
    PutSlotText(rec->DocDesPath, u"/stale.pdf");
  }
}

}  // namespace
