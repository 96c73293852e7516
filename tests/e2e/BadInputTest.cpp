// Bad input, end to end with the real programs and no display: what the client sees, the exit
// codes, and that nothing is written where it should not be. The README's "Behaviour under bad
// input" table is these cases as measured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Env.h"
#include "tests/support/Jobs.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

std::string Last(const std::string& text, const std::string& prefix) {
  std::string found;
  std::size_t at = 0;
  while ((at = text.find(prefix, at)) != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    found = text.substr(at + prefix.size(), end - at - prefix.size());
    at = end;
  }
  return found;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
  }
  // The client with the job as a file.
  TRunResult Client(const std::string& job, const char* tmpdir = nullptr) {
    const TEnvScope env{{"DISPLAY", nullptr},
                        {"QT_QPA_PLATFORM", nullptr},
                        {"TMPDIR", tmpdir ? tmpdir : spool.Path().c_str()}};
    return RunProgram(
        {BinPath("zelpdf-client"), "--writer", app / "ZELPdfWriter", "--timeout", "60", job, out});
  }
  std::string Job(const std::string& bytes) {
    WriteFileBytes(work / "job.ps", bytes);
    return work / "job.ps";
  }
  TTempDir app, work, spool;
  std::string out = work / "out.pdf";
};

TEST_F(BadInput, JobsThatMakeNoPdf) {
  std::string garbage(5000, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131) ^ 0x5A);
  struct Case {
    const char* what;
    std::string job;
    std::string result;
    int clientExit;
  } cases[] = {
      {"empty job", "", "Convert Failed.", 4},
      {"20-byte job", std::string(20, 'x'), "Convert Failed.", 4},
      {"binary garbage", garbage, "Convert Completed.", 6},
      {"job cut off mid-stream", ReadFileBytes(SampleJobPath()).substr(0, 400),
       "Convert Completed.", 6},
  };
  for (const auto& c : cases) {
    const TRunResult r = Client(Job(c.job));
    EXPECT_EQ(Last(r.Err, "zelpdf-client: result: "), c.result) << c.what << r.Err;
    EXPECT_EQ(r.ExitCode, c.clientExit) << c.what << r.Err;
    EXPECT_EQ(Last(r.Err, "exit code "), "0") << c.what << ": the writer ends normally";
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    EXPECT_EQ(JobFilesIn(spool.Path()).size(), 0u) << c.what;
  }
}

TEST_F(BadInput, JobWhoseFeederIsKilledMidStream) {
  const TEnvScope env{
      {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  const TRunResult r =
      RunProgram({"/bin/sh", "-c",
                  "sh -c 'head -c 400 \"$1\"; sleep 0.5; kill -9 $$' feeder '" + SampleJobPath() +
                      "' | '" + BinPath("zelpdf-client") + "' --writer '" + (app / "ZELPdfWriter") +
                      "' - '" + out + "'; echo \"client $?\""});
  EXPECT_EQ(r.Out, "client 6\n") << r.Err;
  EXPECT_EQ(Last(r.Err, "zelpdf-client: result: "), "Convert Completed.");
  EXPECT_EQ(Last(r.Err, "exit code "), "0");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(JobFilesIn(spool.Path()).size(), 0u);
}

// A read error after the whole job has arrived: a stream socket whose peer goes with data of its
// own unread gives the reader ECONNRESET once the job is drained, where a pipe would give the end.
// What arrived may look complete; it is still not known to be the whole job.
TEST_F(BadInput, ReadErrorOnStandardInputIsNotAReceivedJob) {
  const TEnvScope env{
      {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  const THolder request(RequestMapName, out);
  const auto status = platform::TSharedBlock::CreateOrOpen(WriterMapName);
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  auto err = platform::TPipe::Create();
  platform::TChildProcess writer = platform::TChildProcess::Start(
      {app / "ZELPdfWriter"}, {sv[0], platform::kNoHandle, err.WriteEnd.Get(), {}});
  err.WriteEnd.Reset();
  const std::string job = ReadFileBytes(SampleJobPath());
  ASSERT_EQ(::write(sv[1], job.data(), job.size()), static_cast<ssize_t>(job.size()));
  ASSERT_EQ(::write(sv[0], "x", 1), 1);  // left unread in the feeder's end
  ::close(sv[0]);
  ::close(sv[1]);
  std::string errors;
  char buffer[512];
  for (int64_t n; (n = platform::PipeRead(err.ReadEnd, buffer, sizeof buffer)) > 0;) {
    errors.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(writer.Wait(), 0) << errors;
  const auto* record = static_cast<const TSharedData*>(status->Data());
  EXPECT_EQ(SlotText(record->ConvertResult), u"Convert Failed.");
  EXPECT_EQ(SlotText(record->ConvertStu), u"--On Loading");
  EXPECT_NE(errors.find("could not be read to its end"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(JobFilesIn(spool.Path()).size(), 0u);
}

TEST_F(BadInput, MissingTemporaryFolderFailsWithTheReasonInsteadOfWaiting) {
  const std::string missing = work / "no such tmp";
  // Only the writer's temporary folder is missing; the client keeps its own.
  WriteFileBytes(app / "writer.sh",
                 "#!/bin/sh\nTMPDIR='" + missing + "' exec '" + (app / "ZELPdfWriter") + "'\n");
  ::chmod((app / "writer.sh").c_str(), 0755);
  const TEnvScope env{{"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}};
  const auto start = std::chrono::steady_clock::now();
  const TRunResult r = RunProgram({BinPath("zelpdf-client"), "--writer", app / "writer.sh",
                                   "--timeout", "60", SampleJobPath(), out});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(r.ExitCode, 4) << r.Err;
  EXPECT_EQ(Last(r.Err, "zelpdf-client: result: "), "Convert Failed.");
  EXPECT_TRUE(
      std::regex_search(r.Err, std::regex("Cannot create file \"" + missing +
                                          "/~~[0-9A-F]+\\.ps\"\\. No such file or directory")))
      << r.Err;
}

TEST_F(BadInput, SettingsFileOfRandomBytesIsReadAsNoChoices) {
  std::string noise(3000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  WriteFileBytes(app / "ZelPDFWriter.ini", noise);
  const TRunResult r = Client(SampleJobPath());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(PdfPageCount(out), 3);
}

// The request block, spoiled in the ways a broken client could leave it.
class TRequest {
 public:
  explicit TRequest(std::size_t size, const std::u16string& slot) {
    const std::string name = platform::TSharedBlock::SystemName(RequestMapName);
    fd_ = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return;
    struct flock hold {};  // a live holder
    hold.l_type = F_RDLCK;
    hold.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &hold);
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (size >= sizeof(TSharedData)) {
      auto* rec = static_cast<PSharedData>(p);
      std::memcpy(rec->DocDesPath, slot.data(), std::min(slot.size(), SharedSlotUnits) * 2);
    }
    ::munmap(p, size);
  }
  ~TRequest() {
    platform::TSharedBlock::Unlink(RequestMapName);
    ::close(fd_);
  }

 private:
  int fd_ = -1;
};

TEST_F(BadInput, SpoiledRequestBlocks) {
  const TEnvScope env{
      {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  {
    // 100 bytes: no request at all; the interactive path, which needs a display.
    TRequest small(100, {});
    const TRunResult r = RunProgram({app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
    EXPECT_EQ(r.ExitCode, 3) << r.Err;
    EXPECT_NE(r.Err.find("no display"), std::string::npos);
  }
  {
    // 257 code units and no NUL: a destination of 257 characters.
    const std::string folder = work / "d";
    std::filesystem::create_directory(folder);
    const std::u16string base = platform::FromUtf8(folder + "/");
    const std::u16string dest = base + std::u16string(257 - base.size() - 4, u'y') + u".pdf";
    ASSERT_EQ(dest.size(), 257u);
    TRequest full(platform::SharedBlockSize, dest);
    const TRunResult r = RunProgram({app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(PdfPageCount(platform::ToUtf8(dest)), 3);
  }
}

}  // namespace
