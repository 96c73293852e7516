// Named blocks between real processes: found by others while held, gone once no one holds them,
// and never taken from someone else.
#include "platform/SharedBlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "core/MomeryMap.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

// Another process holding a block, as a client does.
class THolder {
 public:
  THolder(const std::u16string& name, const std::string& destination) {
    auto out = platform::TPipe::Create();
    in_ = platform::TPipe::Create();
    platform::TChildProcess::TStdio io{in_.ReadEnd.Get(), out.WriteEnd.Get(), platform::kNoHandle};
    child_.emplace(platform::TChildProcess::Start(
        {BinPath("block-holder"), platform::ToUtf8(name), destination}, io));
    in_.ReadEnd.Reset();
    out.WriteEnd.Reset();
    char ready[6] = {};
    platform::PipeRead(out.ReadEnd, ready, 6);  // "ready\n" once the block is held
  }
  void Release() {
    in_.WriteEnd.Reset();
    child_->Wait();
  }
  void Kill() {
    child_->Terminate();
    child_->Wait();
  }
  ~THolder() {
    if (!child_->ExitCode()) Kill();
  }

 private:
  platform::TPipe in_;
  std::optional<platform::TChildProcess> child_;
};

class SharedBlock : public ::testing::Test {
 protected:
  void TearDown() override { platform::TSharedBlock::Unlink(name); }
  std::u16string name = u"zeltest block " + platform::FromUtf8(std::to_string(::getpid()));
};

TEST_F(SharedBlock, BlockHeldByAnotherProcessIsFoundWithItsContents) {
  THolder holder(name, "/tmp/out dir/ä.pdf");
  auto block = platform::TSharedBlock::OpenExisting(name);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SlotText(static_cast<PSharedData>(block->Data())->DocDesPath), u"/tmp/out dir/ä.pdf");
  EXPECT_TRUE(platform::TSharedBlock::Exists(name));
}

TEST_F(SharedBlock, BlockCountsAsAbsentOnceItsHolderEnded) {
  for (const bool kill : {false, true}) {
    THolder holder(name, "/x.pdf");
    ASSERT_TRUE(platform::TSharedBlock::Exists(name));
    kill ? holder.Kill() : holder.Release();
    EXPECT_EQ(platform::TSharedBlock::OpenExisting(name), nullptr) << "killed: " << kill;
    EXPECT_FALSE(platform::TSharedBlock::Exists(name));
  }
}

TEST_F(SharedBlock, ProbeKeepsFindingAHeldBlockAfterItsNameIsGone) {
  THolder holder(name, "/kept.pdf");
  TshareDataClass probe(name);
  ASSERT_NE(probe.ReadMapInfo(), nullptr);
  platform::TSharedBlock::Unlink(name);
  holder.Release();
  ASSERT_NE(probe.ReadMapInfo(), nullptr);
  EXPECT_EQ(SlotText(probe.ReadMapInfo()->DocDesPath), u"/kept.pdf");
}

TEST_F(SharedBlock, UntrustedOrSmallBlocksCountAsAbsent) {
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

TEST_F(SharedBlock, CreatingKeepsAHeldBlockAndZeroesAnAbandonedOne) {
  {
    THolder holder(name, "/held.pdf");
    TshareDataClass writer(name);
    writer.CreateNamedFileMapping();
    EXPECT_EQ(SlotText(writer.PData->DocDesPath), u"/held.pdf");
    EXPECT_EQ(writer.PData->Opened, 1);
  }
  {
    THolder holder(name, "/left behind.pdf");
    holder.Kill();  // the name stays, nobody holds it
    TshareDataClass writer(name);
    writer.CreateNamedFileMapping();
    EXPECT_EQ(SlotText(writer.PData->DocDesPath), u"");
    EXPECT_EQ(writer.PData->Opened, 1);
  }
}

}  // namespace
