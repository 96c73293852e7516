/*
 * Starts a child with posix_spawnp and sends its standard output to /dev/null. Its standard input
 * is either a pipe that this process writes to or a file opened for it. wait4 then gives the
 * child's wall time, peak resident size and exit status. Measure and MeasureFed both call the one
 * runner. BigJob only builds PostScript text.
 */
#include "bench/BenchSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <thread>

#include "platform/ExePath.h"
#include "platform/Utf.h"

extern char** environ;

namespace {

TMeasured Run(const std::vector<std::string>& argv, const std::string& input,
              const std::string& stdinFile, std::size_t fedSize) {
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFile.empty()) {
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The child must not hold the write end, or its reads would never reach end of file.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // If the pipe or the spawn fails, the result is a default TMeasured with ExitCode -1.
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return {};
  posix_spawn_file_actions_destroy(&actions);
  if (stdinFile.empty()) {
    ::close(fds[0]);
    std::string chunk = input;
    // MeasureFed fills a 1 MiB buffer and writes it over and over until fedSize bytes are sent, so
    // only the buffer is ever held.
    if (fedSize > 0) {
      chunk.resize(1 << 20);
      for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 2654435761u >> 24);
    }
    const std::size_t total = fedSize > 0 ? fedSize : input.size();
    std::size_t done = 0;
    while (done < total) {
      // The offset wraps inside the buffer. For example, after 1.5 MiB the write starts 0.5 MiB in
      // and stops at the buffer's end. The max keeps the divisor nonzero.
      const std::size_t at = done % std::max<std::size_t>(chunk.size(), 1);
      const ssize_t n =
          ::write(fds[1], chunk.data() + at, std::min(chunk.size() - at, total - done));
      // A zero or failed write, as when the child has closed its input, stops the feeding. The
      // child is still waited for.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  TMeasured m;
  m.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.PeakKiB = usage.ru_maxrss;
  // A child ended by a signal reports -1.
  m.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

}  // namespace

TMeasured Measure(const std::vector<std::string>& argv, const std::string& input,
                  const std::string& stdinFile) {
  return Run(argv, input, stdinFile, 0);
}

TMeasured MeasureFed(const std::vector<std::string>& argv, std::size_t size) {
  return Run(argv, {}, {}, size);
}

std::string BigJob(int pages, int shapesPerPage) {
  std::ostringstream ps;
  ps << "%!PS-Adobe-3.0\n%%Title: Benchmark job\n%%Pages: " << pages << "\n%%EndComments\n"
     << "/Helvetica findfont 10 scalefont setfont\n";
  for (int p = 1; p <= pages; ++p) {
    ps << "%%Page: " << p << " " << p << "\n";
    ps << "1 1 " << shapesPerPage
       << " { /i exch def i 7 mul 500 mod 40 add i 13 mul 700 mod 40 add "
       << "moveto i 360 mod 0.5 0.9 sethsbcolor 30 0 rlineto 0 20 rlineto -30 0 rlineto closepath "
       << "fill } for\n0 setgray 72 760 moveto (Page " << p << ") show showpage\n";
  }
  ps << "%%EOF\n";
  return ps.str();
}

std::string BinFolder() {
  return platform::ToUtf8(platform::ExecutableFolder());
}
