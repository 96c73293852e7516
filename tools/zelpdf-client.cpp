// zelpdf-client: the reference converter client. It asks ZELPdfWriter for a PDF at a path of its
// own choosing through the request block, prints the job to it the way a printer port does (the
// job on its standard input), follows the writer block and tells whether a PDF was made.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ExePath.h"
#include "platform/Files.h"
#include "platform/NamedLock.h"
#include "platform/OsError.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"

namespace {

enum ExitCode {
  kOk = 0,
  kOtherError = 1,
  kBadArguments = 2,
  kWriterNotStarted = 3,
  kConvertFailed = 4,
  kTimedOut = 5,
  kNoPdf = 6,
  kNoResult = 7,
  kInterrupted = 130,
};

constexpr const char* kUsage =
    "Usage: zelpdf-client [--writer PATH | --queue NAME] [--timeout SECONDS] JOB.ps OUT.pdf\n"
    "\n"
    "Converts the PostScript job JOB.ps (\"-\" reads it from standard input) to OUT.pdf through\n"
    "ZELPdfWriter, unattended: the destination is posted in the shared block\n"
    "\"ZEL Printer ShareMap\", the job goes to the writer's standard input as a printer port "
    "would\n"
    "send it, and progress is read from \"ZEL Printer Writer ShareMap\" and shown here.\n"
    "\n"
    "  --writer PATH      the ZELPdfWriter program (default: the one beside this client)\n"
    "  --queue NAME       print the job to the CUPS queue NAME (the installed \"ZEL PDF Writer\"\n"
    "                     printer) with lp instead of starting the writer; the queue's backend\n"
    "                     starts it as this user\n"
    "  --timeout SECONDS  give up after this long (default: 600)\n"
    "\n"
    "Progress goes to standard error, one line per change:\n"
    "  zelpdf-client: opened          the writer block exists\n"
    "  zelpdf-client: status: TEXT    the progress text changed\n"
    "  zelpdf-client: result: TEXT    the final result\n"
    "\n"
    "Exit codes: 0 a complete PDF was written by this run; 2 bad arguments; 3 the writer could\n"
    "not be started (with --queue: lp refused the job); 4 the writer reported \"Convert Failed.\"; "
    "5 time-out; 6 the conversion "
    "ended\n"
    "but no usable PDF was made; 7 the writer ended without a result; 1 any other error;\n"
    "130 interrupted.\n";

std::atomic<bool> gInterrupted{false};

void OnSignal(int) {
  gInterrupted = true;
}

int Fail(int code, const std::string& reason) {
  std::fprintf(stderr, "zelpdf-client: %s\n", reason.c_str());
  return code;
}

struct TFileStamp {
  bool Exists = false;
  struct stat St {};
};

TFileStamp StampOf(const std::string& path) {
  TFileStamp s;
  s.Exists = ::stat(path.c_str(), &s.St) == 0;
  return s;
}

bool SameStamp(const TFileStamp& a, const TFileStamp& b) {
  return a.Exists == b.Exists &&
         (!a.Exists || (a.St.st_ino == b.St.st_ino && a.St.st_size == b.St.st_size &&
                        a.St.st_mtim.tv_sec == b.St.st_mtim.tv_sec &&
                        a.St.st_mtim.tv_nsec == b.St.st_mtim.tv_nsec &&
                        a.St.st_ctim.tv_sec == b.St.st_ctim.tv_sec &&
                        a.St.st_ctim.tv_nsec == b.St.st_ctim.tv_nsec));
}

// A complete PDF: "%PDF-" at the start and "%%EOF" near the end.
bool IsCompletePdf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[5] = {};
  if (!in.read(head, 5) || std::memcmp(head, "%PDF-", 5) != 0) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff tail = std::min<std::streamoff>(size, 1024);
  std::string end(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(end.data(), tail);
  return end.find("%%EOF") != std::string::npos;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::vector<char> cwd(4096);
  if (!::getcwd(cwd.data(), cwd.size())) return path;
  return std::string(cwd.data()) + "/" + path;
}

// The job's file name as its title in the queue ("-": standard input).
std::string JobTitle(const std::string& jobPath) {
  if (jobPath == "-") return "standard input";
  const std::size_t slash = jobPath.rfind('/');
  return slash == std::string::npos ? jobPath : jobPath.substr(slash + 1);
}

// Removes the request block's name however the client ends, so no later job is diverted.
struct TRequestName {
  ~TRequestName() { platform::TSharedBlock::Unlink(RequestMapName); }
};

}  // namespace

int main(int argc, char** argv) {
  std::string writer, queue;
  double timeoutSeconds = 600;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return kOk;
    } else if (a == "--writer" && i + 1 < argc) {
      writer = argv[++i];
    } else if (a == "--queue" && i + 1 < argc) {
      queue = argv[++i];
      if (queue.empty() || queue[0] == '-') return Fail(kBadArguments, "bad --queue name");
    } else if (a == "--timeout" && i + 1 < argc) {
      char* end = nullptr;
      timeoutSeconds = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(timeoutSeconds > 0)) return Fail(kBadArguments, "bad --timeout value");
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return Fail(kBadArguments, "unknown option " + a + " (see --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2)
    return Fail(kBadArguments, "expected JOB.ps and OUT.pdf (see --help)");
  if (!queue.empty() && !writer.empty())
    return Fail(kBadArguments, "--writer and --queue exclude each other");

  const std::string jobPath = positional[0];
  const std::string outPath = AbsolutePath(positional[1]);
  const std::u16string destination = platform::FromUtf8(outPath);
  if (destination.size() > SharedTextMax) {
    return Fail(kBadArguments, "the destination path is longer than 256 characters");
  }
  try {
    if (writer.empty()) writer = platform::ToUtf8(platform::ExecutableFolder()) + "ZELPdfWriter";
  } catch (const std::exception& e) {
    return Fail(kOtherError, e.what());
  }

  std::optional<platform::TFile> job;
  if (jobPath != "-") {
    try {
      job = platform::TFile::OpenRead(platform::FromUtf8(jobPath));
    } catch (const std::exception& e) {
      return Fail(kBadArguments, e.what());
    }
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);

  // The request block has room for one destination: clients of this user take turns, or two jobs
  // printed at once would both go to the later destination.
  // The wait for the turn obeys the time-out and the signals like the rest of the run, and once
  // either has fired nothing is started.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::unique_ptr<platform::TNamedLock> turn;
  try {
    turn = platform::TNamedLock::Acquire(u"ZEL Printer ShareMap client turn", [&] {
      return !gInterrupted && std::chrono::steady_clock::now() <= deadline;
    });
  } catch (const std::exception& e) {
    return Fail(kOtherError, e.what());
  }
  if (gInterrupted) return Fail(kInterrupted, "interrupted");
  if (!turn) return Fail(kTimedOut, "timed out waiting for another client's job to finish");
  const TFileStamp before = StampOf(outPath);
  TRequestName requestName;
  std::unique_ptr<platform::TSharedBlock> request, status;
  try {
    request = platform::TSharedBlock::CreateOrOpen(RequestMapName);
    // Holding the writer block before the writer starts keeps its final record readable after the
    // writer has exited.
    status = platform::TSharedBlock::CreateOrOpen(WriterMapName);
  } catch (const std::exception& e) {
    return Fail(kOtherError, e.what());
  }
  auto* req = static_cast<PSharedData>(request->Data());
  PutSlotText(req->DocDesPath, destination);

  // Without a queue the client is the printer port: the writer is its child. Through a queue, lp
  // hands the job to the print system, whose backend starts the writer as this user.
  std::optional<platform::TChildProcess> child;
  try {
    platform::TChildProcess::TStdio io;
    if (job) io.In = job->NativeHandleForChild();
    std::vector<std::string> argv{writer};
    if (!queue.empty()) argv = {"lp", "-s", "-d", queue, "-t", JobTitle(jobPath)};
    child.emplace(platform::TChildProcess::Start(argv, io));
  } catch (const std::exception& e) {
    return Fail(kWriterNotStarted, e.what());
  }
  job.reset();
  if (!queue.empty()) {
    const int printed = child->Wait();
    if (printed != 0) {
      return Fail(kWriterNotStarted, "lp could not print to the queue " + queue + " (exit code " +
                                         std::to_string(printed) + ")");
    }
    child.reset();
  }

  const auto* rec = static_cast<const TSharedData*>(status->Data());
  bool opened = false;
  std::u16string lastStu, lastResult, ghostscriptError;
  const auto report = [&] {
    if (!opened && rec->Opened == 1) {
      opened = true;
      std::fprintf(stderr, "zelpdf-client: opened\n");
    }
    const std::u16string stu = SlotText(rec->ConvertStu);
    if (stu != lastStu) {
      lastStu = stu;
      // Ghostscript's error lines, as the writer passes them on (three characters cut at each
      // end): the PDF it leaves behind, if any, is not the document.
      if (stu.find(u"Unrecoverable error") != std::u16string::npos || stu.rfind(u"or: /", 0) == 0) {
        ghostscriptError = stu;
      }
      std::fprintf(stderr, "zelpdf-client: status: %s\n", platform::ToUtf8(stu).c_str());
    }
  };
  // The writer is this client's child, or (through a queue) a process of the print system's:
  // then the result in the writer block is the only end there is to see.
  const auto ended = [&]() -> std::optional<int> {
    if (child) return child->ExitCode();
    return SlotText(rec->ConvertResult).empty() ? std::nullopt : std::optional<int>(0);
  };
  std::optional<int> exitCode;
  while (!(exitCode = ended())) {
    report();
    if (gInterrupted) {
      if (child) child->Terminate();
      return Fail(kInterrupted, "interrupted");
    }
    if (std::chrono::steady_clock::now() > deadline) {
      if (child) child->Terminate();
      return Fail(kTimedOut, child ? "timed out waiting for the writer"
                                   : "timed out waiting for the queue's writer (see lpstat -l -o " +
                                         queue + ")");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  report();
  if (child) std::fprintf(stderr, "zelpdf-client: the writer ended with exit code %d\n", *exitCode);
  const std::u16string result = SlotText(rec->ConvertResult);
  if (result.empty()) {
    return Fail(kNoResult,
                "the writer ended (exit code " + std::to_string(*exitCode) + ") without a result");
  }
  std::fprintf(stderr, "zelpdf-client: result: %s\n", platform::ToUtf8(result).c_str());
  if (result == u"Convert Failed.")
    return Fail(kConvertFailed, "the writer reported Convert Failed.");
  if (result != u"Convert Completed.") {
    return Fail(kNoResult, "unexpected result text \"" + platform::ToUtf8(result) + "\"");
  }
  if (SameStamp(before, StampOf(outPath)) || !IsCompletePdf(outPath)) {
    return Fail(kNoPdf, "the conversion ended but no usable PDF was made at " + outPath);
  }
  if (!ghostscriptError.empty()) {
    return Fail(kNoPdf, "Ghostscript reported an error (\"" + platform::ToUtf8(ghostscriptError) +
                            "\"): no usable PDF was made at " + outPath);
  }
  std::printf("%s\n", outPath.c_str());
  return kOk;
}
