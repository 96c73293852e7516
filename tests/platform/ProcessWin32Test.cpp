// Child processes on Windows: the priority class asked for is the one the child runs at, and a
// terminated child ends with the code TerminateProcess gives.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "tests/support/Processes.h"
#include "tests/support/Run.h"

namespace {

TEST(ProcessWin32, ChildRunsAtThePriorityClassAskedFor) {
  if (RunsUnderWine()) {
    GTEST_SKIP() << "Wine starts every child at the normal class, whatever CreateProcessW is asked";
  }
  struct Case {
    platform::TChildProcess::TPriority asked;
    DWORD expected;
  } cases[] = {
      {platform::TChildProcess::TPriority::Idle, IDLE_PRIORITY_CLASS},
      {platform::TChildProcess::TPriority::BelowNormal, BELOW_NORMAL_PRIORITY_CLASS},
      {platform::TChildProcess::TPriority::Normal, NORMAL_PRIORITY_CLASS},
  };
  // Each child is queried while it still runs, then terminated and waited for, so no child of one
  // case is left running into the next.
  for (const auto& c : cases) {
    auto child = platform::TChildProcess::Start({BinPath("console-writer"), "s:5000"},
                                                platform::TChildProcess::TStdio{}, c.asked);
    // PROCESS_QUERY_LIMITED_INFORMATION is enough access for GetPriorityClass, and the handle is
    // closed before the child is ended.
    const HANDLE h =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(child.Pid()));
    ASSERT_NE(h, nullptr);
    // GetPriorityClass returns the class flag itself, so it compares directly with the constants
    // in the table.
    EXPECT_EQ(::GetPriorityClass(h), c.expected);
    ::CloseHandle(h);
    child.Terminate();
    child.Wait();
  }
}

TEST(ProcessWin32, TerminatedChildEndsWithCodeOne) {
  auto child = platform::TChildProcess::Start({BinPath("console-writer"), "s:60000"},
                                              platform::TChildProcess::TStdio{});
  // ExitCode stays empty while the child runs; after Wait it holds the same code that Wait
  // returned.
  EXPECT_EQ(child.ExitCode(), std::nullopt);
  child.Terminate();
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_EQ(child.ExitCode(), 1);
}

}  // namespace
