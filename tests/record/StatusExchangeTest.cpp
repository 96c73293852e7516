// A request and a status record between real processes, through the named blocks themselves.
#include <gtest/gtest.h>

#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Processes.h"
#include "tests/support/Run.h"

namespace {

TEST(StatusExchange, RequestFromOneProcessStatusBackToIt) {
  const std::u16string requestName = TestName(u"request");
  const std::u16string writerName = TestName(u"writer");
  // The client's side: a request block with the destination, held by another process.
  THolder client(requestName, "C:\\PDF Out\\r\xC3\xA9sum\xC3\xA9.pdf");
  TshareDataClass request(requestName);
  const PSharedData asked = request.ReadMapInfo();
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(SlotText(asked->DocDesPath), u"C:\\PDF Out\\r\u00e9sum\u00e9.pdf");

  // The writer's side: its block, written with the merge rules.
  TshareDataClass writer(writerName);
  writer.CreateNamedFileMapping();
  TSharedDataStr s;
  s.ConvertStu = u"--On Loading";
  writer.WriteMapInfoStrVer(s);
  ClearShareDataStr(s);
  s.ConvertStu = u"  \t ";
  s.ConvertResult = u"Convert Completed.";
  writer.WriteMapInfoStrVer(s);

  // Another process reads it by name: blank progress kept the earlier text.
  const TRunResult shown =
      RunProgram({BinPath("block-holder"), "--show", platform::ToUtf8(writerName)});
  ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
  EXPECT_EQ(shown.Out,
            "opened 1 id " + std::to_string(WriterMarker) +
                "\nsource \ndestination \nresult Convert Completed.\nprogress --On Loading\n");
  platform::TSharedBlock::Unlink(requestName);
  platform::TSharedBlock::Unlink(writerName);
}

TEST(StatusExchange, BlockIsGoneOnceItsLastHolderEnds) {
  const std::u16string name = TestName(u"last holder");
  {
    THolder holder(name, "C:\\a.pdf");
    TshareDataClass probe(name);
    ASSERT_NE(probe.ReadMapInfo(), nullptr);
    EXPECT_TRUE(platform::TSharedBlock::Exists(name));
    holder.Release();
    EXPECT_TRUE(platform::TSharedBlock::Exists(name)) << "the probe still holds it";
  }
  EXPECT_FALSE(platform::TSharedBlock::Exists(name));
  TshareDataClass later(name);
  EXPECT_EQ(later.ReadMapInfo(), nullptr);
  platform::TSharedBlock::Unlink(name);
}

}  // namespace
