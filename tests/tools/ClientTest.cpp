// The reference client's side of the protocol, on every platform it is built for (under Wine in the
// Windows build): its exit codes, its progress lines, and that no request outlives it. The writer
// is a stand-in (tests/helpers/writer-stand-in); the Linux end-to-end tests run the real one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
const std::string kExe = ".exe";
#else
const std::string kExe = "";
#endif

std::string Client() {
  return BinPath("zelpdf-client" + kExe);
}
std::string StandIn() {
  return BinPath("writer-stand-in" + kExe);
}

TEST(Client, ExitCodesSayHowTheConversionEnded) {
  struct Case {
    const char* what;
    std::string job;
    bool writerThere;
    int exitCode;
    const char* lastLine;  // of standard error
    const char* status;    // the last progress line seen (earlier ones may pass unseen)
  } cases[] = {
      {"converted", "%!PS-Adobe-3.0\nshowpage\n", true, 0, "result: Convert Completed.",
       "ge 1 of the job"},
      {"the writer reports Convert Failed.", "", true, 4, "the writer reported Convert Failed.",
       "--On Loading"},
      {"the writer ends without a result", "die", true, 7,
       "the writer ended (exit code 9) without a result", "--On Loading"},
      {"no writer to start", "%!PS\n", false, 3, "", ""},
  };
  for (const auto& c : cases) {
    TTempDir dir;
    WriteFileBytes(dir / "job.ps", c.job);
    const std::string out = dir / "out.pdf";
    const TRunResult r =
        RunProgram({Client(), "--writer", c.writerThere ? StandIn() : dir / ("missing" + kExe),
                    "--timeout", "60", dir / "job.ps", out});
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.what << ": " << r.Err;
    if (*c.lastLine) {
      EXPECT_NE(r.Err.find(std::string("zelpdf-client: ") + c.lastLine), std::string::npos)
          << c.what << ": " << r.Err;
      EXPECT_NE(r.Err.find(std::string("zelpdf-client: status: ") + c.status), std::string::npos)
          << c.what << ": " << r.Err;
    }
    EXPECT_EQ(std::filesystem::exists(out), c.exitCode == 0) << c.what;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.Out.substr(0, r.Out.find_last_not_of("\r\n") + 1),
                std::filesystem::absolute(out).string())
          << "the PDF's path on standard output";
    }
    EXPECT_FALSE(platform::TSharedBlock::Exists(RequestMapName))
        << c.what << ": no request outlives the client";
  }
}

TEST(Client, BadArgumentsAreRefusedBeforeAnythingStarts) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"only-one.ps"},
                                               {"--timeout", "0", "a.ps", "b.pdf"},
                                               {"--bogus", "a.ps", "b.pdf"},
                                               {"--writer", "w", "--queue", "q", "a.ps", "b.pdf"},
                                               {"missing-job.ps", "b.pdf"}}) {
    std::vector<std::string> argv{Client()};
    argv.insert(argv.end(), args.begin(), args.end());
    const TRunResult r = RunProgram(argv);
    EXPECT_EQ(r.ExitCode, 2) << args.front() << ": " << r.Err;
    EXPECT_FALSE(platform::TSharedBlock::Exists(RequestMapName));
  }
}

// A client killed while its writer works leaves no request behind that would divert the next job.
TEST(Client, AKilledClientDivertsNoLaterJob) {
  TTempDir dir;
  WriteFileBytes(dir / "job.ps", "hang");
  platform::TFile job = platform::TFile::OpenRead(platform::FromUtf8(dir / "job.ps"));
  platform::TChildProcess::TStdio io;
  io.In = job.NativeHandleForChild();
  auto client =
      platform::TChildProcess::Start({Client(), "--writer", StandIn(), "-", dir / "out.pdf"}, io);
  // The writer's first word means it runs, so nothing but the client holds the request any more.
  TshareDataClass writer(WriterMapName);
  const auto working = [&] {
    const PSharedData rec = writer.ReadMapInfo();
    return rec && SlotText(rec->ConvertStu) == u"--On Loading";
  };
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!working() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(working()) << "the writer started";
  ASSERT_TRUE(platform::TSharedBlock::Exists(RequestMapName)) << "the client posted its request";
  client.Terminate();
  client.Wait();
  EXPECT_FALSE(platform::TSharedBlock::Exists(RequestMapName));
}

}  // namespace
