// zelpdf-client: the reference converter client. It asks ZELPdfWriter for a PDF at a path of its
// own choosing through the request block, prints the job to it the way a printer port does (the
// job on its standard input), follows the writer block and tells whether a PDF was made.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ExePath.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"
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

int Fail(int code, const std::string& reason) {
  std::fprintf(stderr, "zelpdf-client: %s\n", reason.c_str());
  return code;
}

// A complete PDF: "%PDF-" at the start and "%%EOF" near the end.
bool IsCompletePdf(const std::string& path) {
  try {
    platform::TFile in = platform::TFile::OpenRead(platform::FromUtf8(path));
    char head[5] = {};
    if (in.Read(head, 5) != 5 || std::memcmp(head, "%PDF-", 5) != 0) return false;
    const int64_t size = in.Size();
    const int64_t tail = std::min<int64_t>(size, 1024);
    std::string end(static_cast<size_t>(tail), '\0');
    if (!in.Seek(size - tail)) return false;
    int64_t done = 0;
    for (int64_t n; done < tail && (n = in.Read(end.data() + done, tail - done)) > 0;) done += n;
    return end.find("%%EOF") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

// The path as the system names it (bytes on POSIX, UTF-16 on Windows), so no name is converted
// on the way: a folder named with bytes that are no UTF-8 stays that folder.
std::string AbsolutePath(const std::string& path) {
#ifdef _WIN32
  const std::u16string text = platform::FromUtf8(path);
  const std::filesystem::path native(std::wstring(text.begin(), text.end()));
#else
  const std::filesystem::path native(path);
#endif
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(native, error);
  if (error) return path;
#ifdef _WIN32
  const std::wstring wide = absolute.native();
  return platform::ToUtf8(std::u16string(wide.begin(), wide.end()));
#else
  return absolute.native();
#endif
}

// The job's file name as its title in the queue ("-": standard input).
std::string JobTitle(const std::string& jobPath) {
  if (jobPath == "-") return "standard input";
  const std::size_t slash = jobPath.find_last_of("/\\");
  return slash == std::string::npos ? jobPath : jobPath.substr(slash + 1);
}

platform::TFileStamp StampOf(const std::string& path) {
  return platform::FileStampOf(platform::FromUtf8(path));
}

// Removes the request block's name however the client ends, so no later job is diverted.
struct TRequestName {
  ~TRequestName() { platform::TSharedBlock::Unlink(RequestMapName); }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (const auto& a : platform::ProgramArguments(argc, argv)) args.push_back(platform::ToUtf8(a));
  std::string writer, queue;
  double timeoutSeconds = 600;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return kOk;
    } else if (a == "--writer" && i + 1 < args.size()) {
      writer = args[++i];
    } else if (a == "--queue" && i + 1 < args.size()) {
      queue = args[++i];
      if (queue.empty() || queue[0] == '-') return Fail(kBadArguments, "bad --queue name");
    } else if (a == "--timeout" && i + 1 < args.size()) {
      char* end = nullptr;
      timeoutSeconds = std::strtod(args[++i].c_str(), &end);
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
#ifdef _WIN32
  if (!queue.empty()) return Fail(kBadArguments, "--queue prints through CUPS, which is not here");
#endif

  const std::string jobPath = positional[0];
  const std::string outPath = AbsolutePath(positional[1]);
  const std::u16string destination = platform::FromUtf8(outPath);
  if (destination.size() > SharedTextMax) {
    return Fail(kBadArguments, "the destination path is longer than 256 characters");
  }
  try {
#ifdef _WIN32
    constexpr const char* kWriterName = "ZELPdfWriter.exe";
#else
    constexpr const char* kWriterName = "ZELPdfWriter";
#endif
    if (writer.empty()) writer = platform::ToUtf8(platform::ExecutableFolder()) + kWriterName;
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

  platform::CatchInterrupts();

  // The request block has room for one destination: clients of this user take turns, or two jobs
  // printed at once would both go to the later destination.
  // The wait for the turn obeys the time-out and the signals like the rest of the run, and once
  // either has fired nothing is started.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::unique_ptr<platform::TNamedLock> turn;
  try {
    turn = platform::TNamedLock::Acquire(u"ZEL Printer ShareMap client turn", [&] {
      return !platform::Interrupted() && std::chrono::steady_clock::now() <= deadline;
    });
  } catch (const std::exception& e) {
    return Fail(kOtherError, e.what());
  }
  if (platform::Interrupted()) return Fail(kInterrupted, "interrupted");
  if (!turn) return Fail(kTimedOut, "timed out waiting for another client's job to finish");
  const platform::TFileStamp before = StampOf(outPath);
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
    std::vector<std::string> command{writer};
    if (!queue.empty()) command = {"lp", "-s", "-d", queue, "-t", JobTitle(jobPath)};
    child.emplace(platform::TChildProcess::Start(command, io));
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
    if (platform::Interrupted()) {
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
  if (before == StampOf(outPath) || !IsCompletePdf(outPath)) {
    return Fail(kNoPdf, "the conversion ended but no usable PDF was made at " + outPath);
  }
  if (!ghostscriptError.empty()) {
    return Fail(kNoPdf, "Ghostscript reported an error (\"" + platform::ToUtf8(ghostscriptError) +
                            "\"): no usable PDF was made at " + outPath);
  }
  std::printf("%s\n", outPath.c_str());
  return kOk;
}
