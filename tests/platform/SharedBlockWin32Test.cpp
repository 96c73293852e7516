// Named blocks on Windows: file mappings known by exactly their names, in the session's namespace.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/Processes.h"

namespace {

class SharedBlockWin32 : public ::testing::Test {
 protected:
  std::u16string name = TestName(u"win32 block");
  // Opens a mapping by exactly the name given, adding no prefix, and yields nullptr when no
  // mapping has that name. The cast works because wchar_t is 16 bits on Windows, as char16_t is.
  HANDLE Open(const std::u16string& n) {
    return ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE,
                              reinterpret_cast<const wchar_t*>(n.c_str()));
  }
};

TEST_F(SharedBlockWin32, BlockIsTheMappingOfExactlyItsNameInTheSession) {
  // SystemName adds nothing to the name, so the cases below test what the bare name alone reaches.
  EXPECT_EQ(platform::TSharedBlock::SystemName(name), platform::ToUtf8(name));
  TshareDataClass writer(name);
  writer.CreateNamedFileMapping();
  struct Case {
    std::u16string name;
    bool found;
  } cases[] = {
      {name, true},
      {u"Local\\" + name, true},    // the session's own namespace
      {u"Global\\" + name, false},  // not the machine-wide one
      {name + u".0", false},        // no suffix of any kind
  };
  for (const auto& c : cases) {
    const HANDLE h = Open(c.name);
    EXPECT_EQ(h != nullptr, c.found) << platform::ToUtf8(c.name);
    if (h) {
      // The view another process maps sees the record the writer holds.
      auto* seen = static_cast<PSharedData>(::MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 2560));
      ASSERT_NE(seen, nullptr);
      EXPECT_EQ(seen->Opened, 1);
      ::UnmapViewOfFile(seen);
      ::CloseHandle(h);
    }
  }
}

TEST_F(SharedBlockWin32, TheSystemsOwnNamesAreTheOnesTheClientUses) {
  TshareDataClass writer(WriterMapName);
  writer.CreateNamedFileMapping();
  const HANDLE h = Open(u"ZEL Printer Writer ShareMap");
  ASSERT_NE(h, nullptr);
  ::CloseHandle(h);
  EXPECT_EQ(std::u16string(RequestMapName), u"ZEL Printer ShareMap");
}

TEST_F(SharedBlockWin32, BlockThatCannotBeWrittenCountsAsAbsent) {
  if (RunsUnderWine()) {
    GTEST_SKIP() << "Wine maps a read-only section with full access; Windows refuses the view";
  }
  // A mapping of the block's name created read-only. OpenExisting and ReadMapInfo must both treat
  // it as absent rather than fail or hand out a view.
  const HANDLE readOnly =
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 2560,
                           reinterpret_cast<const wchar_t*>(name.c_str()));
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(platform::TSharedBlock::OpenExisting(name), nullptr);
  TshareDataClass probe(name);
  EXPECT_EQ(probe.ReadMapInfo(), nullptr);
  ::CloseHandle(readOnly);
}

TEST_F(SharedBlockWin32, BlockIsGoneWithItsLastHandle) {
  {
    // Opened is set through one handle and read through a second. Once both leave the scope no
    // handle remains, so the name no longer exists and the next CreateOrOpen makes a new block.
    auto block = platform::TSharedBlock::CreateOrOpen(name);
    static_cast<PSharedData>(block->Data())->Opened = 7;
    auto second = platform::TSharedBlock::OpenExisting(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<PSharedData>(second->Data())->Opened, 7);
  }
  EXPECT_FALSE(platform::TSharedBlock::Exists(name));
  auto fresh = platform::TSharedBlock::CreateOrOpen(name);
  EXPECT_EQ(static_cast<PSharedData>(fresh->Data())->Opened, 0) << "a new block starts zeroed";
}

}  // namespace
