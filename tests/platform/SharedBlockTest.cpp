// Named blocks between real processes: found by others while held, gone once no one holds them,
// and never taken from someone else.
#include "platform/SharedBlock.h"

#include <gtest/gtest.h>

#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Processes.h"

namespace {

class SharedBlock : public ::testing::Test {
 protected:
  void TearDown() override { platform::TSharedBlock::Unlink(name); }
  std::u16string name = TestName(u"block");
};

TEST_F(SharedBlock, BlockHeldByAnotherProcessIsFoundWithItsContents) {
  THolder holder(name, "C:\\out dir/ä.pdf");
  auto block = platform::TSharedBlock::OpenExisting(name);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SlotText(static_cast<PSharedData>(block->Data())->DocDesPath), u"C:\\out dir/ä.pdf");
  EXPECT_TRUE(platform::TSharedBlock::Exists(name));
}

TEST_F(SharedBlock, BlockCountsAsAbsentOnceItsHolderEnded) {
  for (const bool kill : {false, true}) {
    THolder holder(name, "/x.pdf");
    ASSERT_TRUE(platform::TSharedBlock::Exists(name));
    kill ? holder.Kill() : void(holder.Release());
    EXPECT_EQ(platform::TSharedBlock::OpenExisting(name), nullptr) << "killed: " << kill;
    EXPECT_FALSE(platform::TSharedBlock::Exists(name));
  }
}

// A name left behind by a killed holder: processes asking about it at the same moment must never
// take one another for a holder.
TEST_F(SharedBlock, ProbesAtTheSameTimeNeverMistakeEachOtherForAHolder) {
  {
    THolder left(name, "/left behind.pdf");
    left.Kill();
  }
  THolder probe({"--probe", platform::ToUtf8(name)});
  int seen = 0;
  for (int i = 0; i < 20000; ++i) seen += platform::TSharedBlock::Exists(name) ? 1 : 0;
  EXPECT_EQ(seen, 0) << "this process took the other's probe for a holder";
  EXPECT_EQ(probe.Release(), 0) << "the other process took this one's probe for a holder";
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
