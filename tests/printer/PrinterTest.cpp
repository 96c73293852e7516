// The printer's own parts: whose job the backend takes, and the handover of a job to the session
// agent between real sockets and a real (stand-in) writer process.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "printer/Account.h"
#include "printer/Agent.h"
#include "printer/Handover.h"
#include "tests/support/Env.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;
using printer::TAccount;
using printer::TJobFacts;

TEST(Backend, TakesLocalJobsOfPeopleOnly) {
  const TAccount ann{"ann", 1000, 1000, "/home/ann"};
  struct Case {
    const char* what;
    std::optional<TAccount> owner;
    std::optional<std::string> host, authUid;
    const char* refusal;  // a part of the reason; empty: taken
  } cases[] = {
      {"a local job of a person", ann, "localhost", std::nullopt, ""},
      {"authenticated as its owner", ann, "localhost", "1000", ""},
      {"over the loopback address", ann, "127.0.0.1", std::nullopt, ""},
      {"over IPv6 loopback", ann, "::1", std::nullopt, ""},
      {"from another host", ann, "printhost.example", std::nullopt, "came from printhost.example"},
      {"no origin given", ann, std::nullopt, std::nullopt, "only local jobs"},
      {"an owner with no account", std::nullopt, "localhost", std::nullopt, "no user of this"},
      {"root", TAccount{"root", 0, 0, "/root"}, "localhost", std::nullopt, "root's jobs"},
      {"a system account", TAccount{"lp", 7, 7, "/var/spool/lpd"}, "localhost", std::nullopt,
       "system account"},
      {"nobody", TAccount{"nobody", 65534, 65534, "/nonexistent"}, "localhost", std::nullopt,
       "system account"},
      {"sent by someone else", ann, "localhost", "1001", "sent by user id 1001"},
  };
  for (const auto& c : cases) {
    TJobFacts job;
    // OwnerName is filled even when there is no account, so only the missing Owner makes that case
    // refused.
    job.OwnerName = c.owner ? c.owner->Name : "ghost";
    job.Owner = c.owner;
    job.OriginHost = c.host;
    job.AuthUid = c.authUid;
    const std::string refusal = printer::RefusalOf(job);
    // Refusals are checked by containment, so only a key phrase of each reason is fixed. A taken
    // job must give exactly the empty string.
    if (*c.refusal == '\0') {
      EXPECT_EQ(refusal, "") << c.what;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
    }
  }
}

// The options are space-separated name=value pairs in which single quotes, double quotes and
// backslashes protect spaces, and a name with no = is a flag.
TEST(Backend, ReadsTheOptionsCupsPasses) {
  const std::string options =
      "finishings=3 job-uuid=urn:uuid:1 job-originating-host-name=localhost "
      "title='a b' quoted=\"x y\" escaped=a\\ b flag";
  EXPECT_EQ(printer::OptionValue(options, "job-originating-host-name"), "localhost");
  EXPECT_EQ(printer::OptionValue(options, "title"), "a b");
  EXPECT_EQ(printer::OptionValue(options, "quoted"), "x y");
  EXPECT_EQ(printer::OptionValue(options, "escaped"), "a b");
  // A bare flag gives an empty value, which differs from std::nullopt for a name that is not there
  // at all.
  EXPECT_EQ(printer::OptionValue(options, "flag"), "");
  // Names are matched whole, so host-name does not match the end of job-originating-host-name.
  EXPECT_EQ(printer::OptionValue(options, "host-name"), std::nullopt);
  EXPECT_EQ(printer::OptionValue("", "x"), std::nullopt);
  // a value that only looks like the option inside another one
  EXPECT_EQ(
      printer::OptionValue("title='job-originating-host-name=evil'", "job-originating-host-name"),
      std::nullopt);
}

// UID_MIN and UID_MAX bound the range even when tabs and spaces separate them. Comments and
// SYS_UID_MIN are passed over, and a file that cannot be read gives 1000 to 60000.
TEST(Backend, PeopleAreTheUidRangeOfLoginDefs) {
  TTempDir dir;
  WriteFileBytes(dir / "login.defs",
                 "# comment\nUID_MIN\t\t 2000\nUID_MAX 3000\nSYS_UID_MIN 100\n");
  const auto range = printer::PeopleUidRange(dir / "login.defs");
  EXPECT_EQ(range.Min, 2000u);
  EXPECT_EQ(range.Max, 3000u);
  const auto fallback = printer::PeopleUidRange(dir / "missing");
  EXPECT_EQ(fallback.Min, 1000u);
  EXPECT_EQ(fallback.Max, 60000u);
}

// An agent listening on a real socket in a folder of the test's, serving one job at a time with a
// stand-in writer: a shell script that does what a writer might.
class Handover : public ::testing::Test {
 protected:
  // The listening socket exists before any test connects, so HandToAgent never races the agent's
  // start.
  void SetUp() override {
    socketPath = dir / "agent.socket";
    listener = printer::ListenAt(socketPath);
  }
  // Writes the stand-in writer and serves one connection with it, in the background.
  void Serve(const std::string& script, bool screen = true) {
    const std::string writer = dir / "writer";
    // The shebang, together with the 0755 mode set next, makes the script runnable as a program.
    WriteFileBytes(writer, "#!/bin/sh\n" + script);
    ::chmod(writer.c_str(), 0755);
    // Only one connection is accepted. The string ServeJob returns comes back through served, and
    // a test's served.get() waits for the agent's side to finish.
    served = std::async(std::launch::async, [this, writer, screen] {
      platform::THandle connection(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      // The second member is asked whether a screen is available; answering false makes the agent
      // behave as one with no display.
      const printer::TAgentSetup setup{writer, [screen] { return screen; }};
      return printer::ServeJob(std::move(connection), setup);
    });
  }
  printer::THandover Hand(const std::string& job, std::string& reason) {
    WriteFileBytes(dir / "job.ps", job);
    platform::THandle in(::open((dir / "job.ps").c_str(), O_RDONLY | O_CLOEXEC));
    // The backend hands over an open descriptor of the job and names the uid it serves, which the
    // peer of the agent's socket must match.
    return printer::HandToAgent(socketPath, ::getuid(), in.Get(), reason);
  }
  TTempDir dir;
  std::string socketPath;
  platform::THandle listener;
  std::future<std::string> served;
  // Declared after dir, so the folder exists when its path goes into the environment that the
  // writer scripts read as ZEL_TEST_DIR.
  const TEnvScope env{{"ZEL_TEST_DIR", dir.Path().c_str()}};
};

TEST_F(Handover, TheWriterGetsTheWholeJobAndTheBackendHearsSo) {
  Serve("cat > \"$ZEL_TEST_DIR/got\"; sleep 0.2; touch \"$ZEL_TEST_DIR/still-running\"\n");
  // A 3 MiB job whose bytes come from i*7, shifted by i/4093, so the pattern does not repeat on a
  // short period and a lost or reordered piece would show.
  std::string job(3 << 20, '\0');
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<char>(i * 7 + i / 4093);
  std::string reason;
  EXPECT_EQ(Hand(job, reason), printer::THandover::Taken) << reason;
  EXPECT_EQ(served.get(), "the writer took the job");
  EXPECT_EQ(ReadFileBytes(dir / "got"), job);
  EXPECT_FALSE(std::filesystem::exists(dir / "still-running"))
      << "the answer came while the writer still ran";
  // st_mode & 077 keeps only the group and other permission bits, and none of them may be set.
  struct stat st {};
  ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is its user's alone";
}

TEST_F(Handover, AWriterThatDiesMidJobFailsIt) {
  // The writer reads 1000 bytes and then kills its own shell with signal 9, long before a 1 MiB
  // job ends.
  Serve("head -c 1000 > /dev/null; kill -9 $$\n");
  std::string reason;
  EXPECT_EQ(Hand(std::string(1 << 20, 'x'), reason), printer::THandover::Failed);
  EXPECT_EQ(reason, "the writer was killed by signal 9 before it took the whole job");
  EXPECT_EQ(served.get(), reason);
}

TEST_F(Handover, AWriterThatEndsWithoutReadingFailsEvenASmallJob) {
  // Small enough to sit in the pipe whole: the writer must have read it, not the pipe.
  Serve("exit 3\n");
  std::string reason;
  EXPECT_EQ(Hand("%!PS\nshowpage\n", reason), printer::THandover::Failed);
  EXPECT_EQ(reason, "the writer ended with exit code 3 before it took the whole job");
  served.get();
}

TEST_F(Handover, WithoutADisplayTheJobStaysWithTheBackendUnread) {
  Serve("cat > \"$ZEL_TEST_DIR/got\"\n", /*screen=*/false);
  std::string reason;
  WriteFileBytes(dir / "job.ps", "%!PS\nshowpage\n");
  platform::THandle in(::open((dir / "job.ps").c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(printer::HandToAgent(socketPath, ::getuid(), in.Get(), reason),
            printer::THandover::NoAgent);
  // Serve did accept the connection here, so NoAgent is the agent's own answer, and the unmoved
  // offset shows the backend gave it before reading the job.
  EXPECT_EQ(::lseek(in.Get(), 0, SEEK_CUR), 0) << "nothing of the job was read";
  served.get();
  EXPECT_FALSE(std::filesystem::exists(dir / "got")) << "no writer was started";
}

TEST_F(Handover, AWriterThatCannotStartFailsTheJob) {
  // The script is written and then deleted before any connection arrives, so starting the writer
  // fails.
  Serve("");
  std::filesystem::remove(dir / "writer");
  std::string reason;
  EXPECT_EQ(Hand("%!PS\n", reason), printer::THandover::Failed);
  EXPECT_NE(reason.find("the writer could not be started"), std::string::npos) << reason;
  served.get();
}

TEST_F(Handover, NobodyListeningOrSomeoneElseListeningIsNoAgent) {
  std::string reason;
  // No job file is opened in this test; descriptor 0 is passed in its place.
  EXPECT_EQ(printer::HandToAgent(dir / "nobody.socket", ::getuid(), 0, reason),
            printer::THandover::NoAgent);
  // The socket's peer is this test's user; a backend for another user must not use it.
  EXPECT_EQ(printer::HandToAgent(socketPath, ::getuid() + 1, 0, reason),
            printer::THandover::NoAgent);
}

TEST_F(Handover, AJobCutOffBeforeItsEndIsNotConverted) {
  Serve("cat > \"$ZEL_TEST_DIR/got\" && touch \"$ZEL_TEST_DIR/converted\"\n");
  // Speaks the protocol by hand: the hello line, the agent's ready answer within 10 seconds, one
  // 5000-byte chunk, then a close without the closing chunk.
  platform::THandle s = printer::ConnectTo(socketPath);
  ASSERT_TRUE(printer::SendLine(s.Get(), printer::kHello));
  ASSERT_EQ(printer::ReadLine(s.Get(), 10s), std::string(printer::kReady));
  const std::string part(5000, 'p');
  ASSERT_TRUE(printer::SendChunk(s.Get(), part.data(), part.size()));
  s.Reset();  // the backend is gone (the job was cancelled) without the closing chunk
  EXPECT_EQ(served.get(), "the job was cut off before its end; the writer was stopped");
  // The writer touches "converted" only after cat ends well. Still finding no file after 300 ms
  // shows that the agent stopped the writer rather than just ending its input.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(std::filesystem::exists(dir / "converted"));
}

TEST_F(Handover, OnlyItsOwnUserIsServedAndOnlyAJob) {
  Serve("cat > \"$ZEL_TEST_DIR/got\"\n");
  platform::THandle s = printer::ConnectTo(socketPath);
  // A line other than kHello makes the agent give up on the connection without starting the
  // writer.
  ASSERT_TRUE(printer::SendLine(s.Get(), "GET / HTTP/1.0"));
  EXPECT_EQ(served.get(), "ignored a connection that brought no job");
  EXPECT_FALSE(std::filesystem::exists(dir / "got"));
}

}  // namespace
