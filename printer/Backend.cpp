// zelpdf: the CUPS backend of the "ZEL PDF Writer" queue. cupsd runs it as root (mode 0700) with
// the job on standard input; it checks whose job it is, becomes that user for good, and hands the
// job to the user's desktop session (the session agent) or, without one, to ZELPdfWriter run
// without a display, which converts it when the user's converter client waits for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "printer/Account.h"
#include "printer/Agent.h"
#include "printer/Handover.h"
#include "record/MomeryMap.h"

#ifndef ZEL_INSTALLED_WRITER
#define ZEL_INSTALLED_WRITER "/usr/bin/ZELPdfWriter"
#endif

namespace {

using namespace std::chrono_literals;

// CUPS's backend exit codes (4, which stops the queue for everyone, is never used).
enum {
  kDone = 0,
  kFailed = 1,
  kHold = 3,
  kCancel = 5,
};

int Say(int code, const std::string& level, const std::string& text) {
  std::fprintf(stderr, "%s: ZEL PDF Writer: %s\n", level.c_str(), text.c_str());
  return code;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The user's runtime folder, when it is theirs alone.
std::optional<std::string> RuntimeFolder(const std::string& root, uid_t uid) {
  const std::string folder = root + "/" + std::to_string(uid);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
      (st.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return folder;
}

// A clean environment of the owner's: nothing of the print system's, no display.
void SetOwnersEnvironment(const printer::TAccount& owner,
                          const std::optional<std::string>& runtime) {
  const std::string lang = EnvOr("LANG", "C.UTF-8");
  ::clearenv();
  ::setenv("HOME", owner.Home.c_str(), 1);
  ::setenv("USER", owner.Name.c_str(), 1);
  ::setenv("LOGNAME", owner.Name.c_str(), 1);
  ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
  ::setenv("LANG", lang.c_str(), 1);
  if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
}

// What the writer wrote to the client's status block last, or nothing when there is no block.
std::optional<std::u16string> ClientResult() {
  const auto block = platform::TSharedBlock::OpenExisting(WriterMapName);
  if (!block) return std::nullopt;
  return SlotText(static_cast<const TSharedData*>(block->Data())->ConvertResult);
}

int RunWithoutDisplay(const std::string& writer, const printer::TAccount& owner) {
  platform::TPipe errors = platform::TPipe::Create();
  std::optional<platform::TChildProcess> child;
  try {
    platform::TChildProcess::TStdio io;
    io.Err = errors.WriteEnd.Get();
    child.emplace(platform::TChildProcess::Start({writer}, io));
  } catch (const std::exception& e) {
    return Say(kFailed, "ERROR", std::string("the writer could not be started: ") + e.what());
  }
  errors.WriteEnd.Reset();
  std::string text;
  char chunk[4096];
  for (int64_t n; (n = platform::PipeRead(errors.ReadEnd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  const int code = child->Wait();
  std::string lastLine;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) {
      lastLine = text.substr(start, end - start);
      std::fprintf(stderr, "DEBUG: %s\n", lastLine.c_str());
    }
    start = end + 1;
  }

  if (code == 3) {
    // The session agent releases the jobs held with this reason when it starts.
    std::fprintf(stderr,
                 "ERROR: %s%s runs the ZEL PDF Writer agent and no converter client waits for a "
                 "job: the job is held, and released when %s logs in to a desktop session\n",
                 printer::kHeldForASession, owner.Name.c_str(), owner.Name.c_str());
    return kHold;
  }
  if (code != 0 && code != 2) {
    return Say(
        kFailed, "ERROR",
        ("the writer " + printer::EndText(code)) + (lastLine.empty() ? "" : ": " + lastLine));
  }
  // The writer shares this standard input: a byte still there is a byte it never took.
  char probe;
  ssize_t left;
  do {
    left = ::read(0, &probe, 1);
  } while (left < 0 && errno == EINTR);
  if (left > 0) return Say(kFailed, "ERROR", "the writer ended before it took the whole job");
  const auto result = ClientResult();
  if (result && *result == u"Convert Failed.") {
    return Say(kFailed, "ERROR",
               "the conversion for the converter client failed" +
                   (lastLine.empty() ? std::string() : ": " + lastLine));
  }
  if (code == 2) Say(0, "WARNING", "the PDF was made, but the settings could not be saved");
  Say(0, "INFO", "converted for the converter client of " + owner.Name);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  if (argc == 1) {
    std::puts("direct zelpdf:/ \"ZEL PDF Writer\" \"ZEL PDF Writer\"");
    return kDone;
  }
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "Usage: zelpdf job-id user title copies options [file]\n");
    return kFailed;
  }
  if (argc == 7) {
    const int file = ::open(argv[6], O_RDONLY | O_CLOEXEC);
    if (file < 0 || ::dup2(file, 0) < 0) return Say(kFailed, "ERROR", "cannot open the job file");
    ::close(file);
  }
  // Read while still root: cupsd's own settings (SetEnv), which no job can change.
  const std::string writer = EnvOr("ZEL_WRITER", ZEL_INSTALLED_WRITER);
  const std::string runtimeRoot = EnvOr("ZEL_RUNTIME_ROOT", "/run/user");

  printer::TJobFacts job;
  job.OwnerName = argv[2];
  job.Owner = printer::FindAccount(job.OwnerName);
  job.OriginHost = printer::OptionValue(argv[5], "job-originating-host-name");
  if (const char* auth = std::getenv("AUTH_UID"); auth && *auth) job.AuthUid = auth;
  job.People = printer::PeopleUidRange();
  if (const std::string refusal = printer::RefusalOf(job); !refusal.empty()) {
    return Say(kCancel, "ERROR", refusal);
  }
  if (::geteuid() != 0) {
    return Say(kCancel, "ERROR",
               "the backend must run as root to hand the job to its owner (install it with mode "
               "0700)");
  }
  const printer::TAccount& owner = *job.Owner;
  try {
    printer::BecomeUser(owner);
  } catch (const std::exception& e) {
    return Say(kFailed, "ERROR", e.what());
  }
  const auto runtime = RuntimeFolder(runtimeRoot, owner.Uid);
  SetOwnersEnvironment(owner, runtime);
  if (::chdir(owner.Home.c_str()) != 0 && ::chdir("/") != 0) {
    return Say(kFailed, "ERROR", "cannot change to a folder of the user's");
  }

  if (runtime) {
    std::string reason;
    switch (printer::HandToAgent(printer::AgentSocketPath(*runtime), owner.Uid, 0, reason)) {
      case printer::THandover::Taken:
        Say(0, "INFO", "shown in the desktop session of " + owner.Name);
        return kDone;
      case printer::THandover::Failed:
        return Say(kFailed, "ERROR", reason);
      case printer::THandover::NoAgent:
        break;
    }
  }
  return RunWithoutDisplay(writer, owner);
}
