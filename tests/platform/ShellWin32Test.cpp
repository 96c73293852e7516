// The shell on Windows: ShellExecuteW starts what it is given, with its parameters, in its folder.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Shell.h"
#include "platform/Utf.h"
#include "tests/support/Loop.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

TEST(ShellWin32, OpensAProgramWithItsParametersInItsFolder) {
  TTempDir dir;
  // console-writer writes its process id into "pid", a name relative to the folder it runs in.
  platform::ShellExecute(u"open", FromUtf8(BinPath("console-writer.exe")), u"p:pid x:0",
                         FromUtf8(dir.Path()));
  ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(dir / "pid").size() > 1; }));
  int pid = 0;
  std::ifstream(dir / "pid") >> pid;
  EXPECT_GT(pid, 0);
}

}  // namespace
