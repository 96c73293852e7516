/*
 * Tests the fixed-size shared record: how text goes into and out of its UTF-16 slots, how
 * MergeSharedRecord combines a present record with its string twin, and how TshareDataClass
 * creates, writes, reads and clears a named block. The slot and merge tests work on zeroed records
 * in memory. The SharedClass tests use a real block under a per-test name and unlink it in
 * TearDown, so no test finds another's block. Whole records are written with WriteMapInfo and
 * status texts with WriteMapInfoStrVer, which merges into what the block holds.
 */
#include "record/MomeryMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "tests/support/Processes.h"

namespace {

std::u16string Units(std::size_t n, char16_t c = u'x') {
  return std::u16string(n, c);
}

// memset zeroes every byte, padding included, so tests can check that untouched units read 0
// whatever TSharedData's own initialisation does.
TSharedData Zeroed() {
  TSharedData d;
  std::memset(&d, 0, sizeof d);
  return d;
}

// SlotText stops at the first NUL; a slot with none is returned whole rather than read past.
TEST(SharedSlot, ReadsUpToTheFirstNulOrTheWholeSlot) {
  TSharedData d = Zeroed();
  PutSlotText(d.DocDesPath, u"/out/a.pdf");
  EXPECT_EQ(SlotText(d.DocDesPath), u"/out/a.pdf");
  for (auto& c : d.DocDesPath) c = u'y';  // a client that wrote 257 units and no NUL
  EXPECT_EQ(SlotText(d.DocDesPath), Units(257, u'y'));
}

TEST(SharedSlot, CutsLongTextsToTheSlot) {
  struct Case {
    std::u16string in;
    std::size_t kept;
  } cases[] = {
      {Units(256), 256},
      {Units(257), 256},
      {Units(5000), 256},
      // a surrogate pair across the cut is left out whole
      {Units(255) + u"\U0001F600" + u"z", 255},
  };
  // 256 units fill the slot and put the NUL in unit 256, and longer input is cut to 256. In the
  // last case units 255 and 256 would hold the two halves of the pair, so the cut falls at 255 and
  // both the pair and z are dropped.
  for (const auto& c : cases) {
    TSharedData d = Zeroed();
    d.ConvertStu[256] = u'!';  // the NUL must land in the last unit
    PutSlotText(d.ConvertStu, c.in);
    EXPECT_EQ(SlotText(d.ConvertStu), c.in.substr(0, c.kept));
    EXPECT_EQ(d.ConvertStu[c.kept], u'\0');
    EXPECT_EQ(d.ConvertResult[0], u'\0') << "wrote past its slot";
  }
}

TEST(MergeSharedRecord, BlankTextsKeepThePresentSlot) {
  TSharedData present = Zeroed();
  present.Opened = 1;
  present.id = 7;
  PutSlotText(present.ConvertStu, u"--On Loading");
  PutSlotText(present.ConvertResult, u"old result");

  TSharedDataStr str;
  str.Opened = false;
  str.id = 99;
  str.ConvertStu = u" \t\r\n";  // blanks only
  str.ConvertResult = u"Convert Completed.";
  // Slot text comes from the twin only when it is not blank, otherwise the present text stays.
  // Opened and id here come from the present record.
  const TSharedData merged = MergeSharedRecord(present, str);
  EXPECT_EQ(SlotText(merged.ConvertStu), u"--On Loading");
  EXPECT_EQ(SlotText(merged.ConvertResult), u"Convert Completed.");
  EXPECT_EQ(merged.Opened, 1) << "the twin's own Opened plays no part";
  EXPECT_EQ(merged.id, 7) << "the twin's own id plays no part";
}

TEST(MergeSharedRecord, TextIsCopiedUnstrippedIntoAZeroedSlot) {
  TSharedData present = Zeroed();
  PutSlotText(present.ConvertStu, u"a long earlier progress text");
  TSharedDataStr str;
  str.ConvertStu = u"  short ";
  const TSharedData merged = MergeSharedRecord(present, str);
  EXPECT_EQ(SlotText(merged.ConvertStu), u"  short ");
  // The merge zeroes the rest of the slot, so nothing of the longer earlier text remains after the
  // 8 units of "  short " and its NUL.
  for (std::size_t i = 8; i < SharedSlotUnits; ++i) EXPECT_EQ(merged.ConvertStu[i], 0);
}

class SharedClass : public ::testing::Test {
 protected:
  void TearDown() override { platform::TSharedBlock::Unlink(name); }
  std::u16string name = TestName(u"writer");
};

TEST_F(SharedClass, FreshBlockReadsZerosButOpenedUntilTheFirstWrite) {
  TshareDataClass map(name);
  map.CreateNamedFileMapping();
  const auto* bytes = reinterpret_cast<const unsigned char*>(map.PData);
  EXPECT_EQ(bytes[0], 1);
  for (std::size_t i = 1; i < platform::SharedBlockSize; ++i) ASSERT_EQ(bytes[i], 0) << i;

  TSharedDataStr s;
  s.ConvertStu = u"--On Loading";
  map.WriteMapInfoStrVer(s);
  EXPECT_EQ(map.PData->id, WriterMarker);
  EXPECT_EQ(SlotText(map.PData->ConvertStu), u"--On Loading");
}

TEST_F(SharedClass, ShorterTextLeavesTheOldUnitsAfterTheNewNul) {
  TshareDataClass map(name);
  map.CreateNamedFileMapping();
  TSharedData d = Zeroed();
  PutSlotText(d.ConvertStu, u"abcdefgh");
  map.WriteMapInfo(d);
  PutSlotText(d.ConvertStu, u"xy");
  map.WriteMapInfo(d);
  EXPECT_EQ(SlotText(map.PData->ConvertStu), u"xy");
  // PutSlotText wrote only x, y and a NUL, so units 3 to 7 still hold defgh from the first text.
  // WriteMapInfo copies them into the block as they are, unlike the merge, which zeroes a slot.
  EXPECT_EQ(std::u16string(map.PData->ConvertStu + 3, 5), u"defgh");
}

TEST_F(SharedClass, ResultWriteLeavesProgressAsItWas) {
  TshareDataClass map(name);
  map.CreateNamedFileMapping();
  TSharedDataStr s;
  s.ConvertStu = u"Page 3";
  map.WriteMapInfoStrVer(s);
  // Clearing empties ConvertStu, which then counts as blank, so the second write keeps "Page 3"
  // and replaces only the result.
  ClearShareDataStr(s);
  s.ConvertResult = u"Convert Completed.";
  map.WriteMapInfoStrVer(s);
  EXPECT_EQ(SlotText(map.PData->ConvertStu), u"Page 3");
  EXPECT_EQ(SlotText(map.PData->ConvertResult), u"Convert Completed.");
}

TEST_F(SharedClass, WritesAndCloseRaiseWithoutAView) {
  TshareDataClass map(name);
  // Without CreateNamedFileMapping there is no view. WriteMapInfo and CloseMap throw, while
  // WriteMapInfoStrVer reports the failure by returning false.
  EXPECT_THROW(map.WriteMapInfo(Zeroed()), std::exception);
  EXPECT_THROW(map.CloseMap(), std::exception);
  TSharedDataStr s;
  s.ConvertStu = u"x";
  EXPECT_FALSE(map.WriteMapInfoStrVer(s)) << "a status write never raises";
}

TEST_F(SharedClass, CloseMapZeroesTheWholeBlock) {
  TshareDataClass map(name);
  map.CreateNamedFileMapping();
  TSharedDataStr s;
  s.ConvertResult = u"Convert Failed.";
  map.WriteMapInfoStrVer(s);
  map.CloseMap();
  const auto* bytes = reinterpret_cast<const unsigned char*>(map.PData);
  for (std::size_t i = 0; i < platform::SharedBlockSize; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(SharedClass, ManyStatusWritesDoNotGrowDescriptorsOrMappings) {
  // Mappings are counted before the two objects exist. After the first status write and read there
  // must be exactly three more, and 100000 further write and read pairs must add neither mappings
  // nor descriptors.
  const int before = SharedMappingCount();
  TshareDataClass map(name);
  TshareDataClass probe(name);
  map.CreateNamedFileMapping();
  TSharedDataStr s;
  s.ConvertStu = u"warm-up";
  map.WriteMapInfoStrVer(s);
  probe.ReadMapInfo();
  const int fds = OwnHandleCount();
  const int maps = SharedMappingCount();
  ASSERT_EQ(maps, before + 3) << "the writer's own view, its view for merging, the probe's view";
  for (int i = 0; i < 100000; ++i) {
    ClearShareDataStr(s);
    s.ConvertStu = u"Processing page " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    ASSERT_TRUE(map.WriteMapInfoStrVer(s));
    ASSERT_NE(probe.ReadMapInfo(), nullptr);
  }
  EXPECT_EQ(OwnHandleCount(), fds);
  EXPECT_EQ(SharedMappingCount(), maps);
}

TEST(ShareRequest, AbsentBlockGivesNothingAndClearLeavesId) {
  // This test runs in a /dev/shm of its own: the request name is free.
  TshareDataClass RequestMap(RequestMapName);
  // GetShareRequest returns nullptr when no block of the request name exists.
  EXPECT_EQ(GetShareRequest(RequestMap), nullptr);

  TSharedDataStr s{true, u"a", u"b", u"c", u"d", 42};
  // ClearShareDataStr resets Opened and all four texts but keeps id.
  ClearShareDataStr(s);
  EXPECT_FALSE(s.Opened);
  EXPECT_TRUE(s.DocSrcPath.empty() && s.DocDesPath.empty() && s.ConvertResult.empty() &&
              s.ConvertStu.empty());
  EXPECT_EQ(s.id, 42);
}

}  // namespace
