// zelpdf-agent: the per-user session agent. The user's service manager starts it on demand (socket
// activation on $XDG_RUNTIME_DIR/zelpdf-agent.socket) with the session's environment, so the
// windows of the jobs it starts appear on the user's display.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ExePath.h"
#include "platform/Utf.h"
#include "printer/Agent.h"
#include "printer/Handover.h"

#ifndef ZEL_INSTALLED_WRITER
// The build can set another default, and --writer overrides it at run time.
#define ZEL_INSTALLED_WRITER "/usr/bin/ZELPdfWriter"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: zelpdf-agent [--listen SOCKET] [--writer PATH]\n"
    "\n"
    "Takes print jobs of the \"ZEL PDF Writer\" queue from its backend and shows them in this\n"
    "desktop session (ZELPdfWriter with the job on its standard input). Started by the user's\n"
    "service manager on its socket; by hand it listens at SOCKET (default:\n"
    "$XDG_RUNTIME_DIR/zelpdf-agent.socket). At start it releases the user's jobs that the queue\n"
    "held while no session could show them.\n";

void Log(const std::string& text) {
  std::fprintf(stderr, "zelpdf-agent: %s\n", text.c_str());
}

// The socket the service manager passed (sd_listen_fds' protocol: fd 3 on), if any.
int PassedSocket() {
  const char* pid = std::getenv("LISTEN_PID");
  const char* fds = std::getenv("LISTEN_FDS");
  const bool ours = pid && fds && std::strtol(pid, nullptr, 10) == ::getpid() &&
                    std::strtol(fds, nullptr, 10) >= 1;
  // Not for the writers this agent starts.
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
  // The variables are removed before this return, so no child inherits them even when the socket
  // was not passed to this process.
  if (!ours) return -1;
  ::fcntl(3, F_SETFD, FD_CLOEXEC);
  // Fd 3 gets close-on-exec first, so the writers started later do not inherit the listening
  // socket.
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering writes out each log line as soon as it ends, even when stderr is not a
  // terminal.
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  std::string listenPath, writer = ZEL_INSTALLED_WRITER;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--listen" && i + 1 < argc) {
      listenPath = argv[++i];
    } else if (a == "--writer" && i + 1 < argc) {
      writer = argv[++i];
    } else {
      std::fprintf(stderr, "zelpdf-agent: unknown argument %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);

  platform::THandle listener;
  // A passed socket takes precedence: --listen is then ignored.
  const int passed = PassedSocket();
  try {
    if (passed >= 0) {
      listener.Reset(passed);
    } else {
      if (listenPath.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // A relative or missing runtime folder is refused, so the socket is never made relative to
        // the working directory.
        if (!runtime || runtime[0] != '/') {
          Log("no XDG_RUNTIME_DIR to listen in; give --listen");
          return 2;
        }
        listenPath = printer::AgentSocketPath(runtime);
      }
      // ListenAt raises on failure; the catch below turns that into exit code 1.
      listener = printer::ListenAt(listenPath);
    }
  } catch (const std::exception& e) {
    Log(e.what());
    return 1;
  }

  std::string user;
  if (const passwd* me = ::getpwuid(::getuid())) user = me->pw_name;
  // Releasing runs on its own thread so that accepting starts at once; a uid without a passwd
  // entry releases nothing.
  if (!user.empty()) std::thread([user] { printer::ReleaseHeldJobs(user); }).detach();

  // Every connection thread uses this setup by reference; the loop leaves main only by returning.
  const printer::TAgentSetup setup{writer, printer::DisplayReachable};
  for (;;) {
    const int connection = ::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      // An interrupted call or a connection aborted before accept is retried; any other error ends
      // the agent with code 1.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      Log(std::string("cannot take connections: ") + std::strerror(errno));
      return 1;
    }
    // Each connection gets its own detached thread; the THandle takes ownership of the descriptor
    // and closes it.
    std::thread([connection, &setup] {
      Log(printer::ServeJob(platform::THandle(connection), setup));
    }).detach();
  }
}
