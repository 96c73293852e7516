#include "printer/Agent.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "printer/Handover.h"

namespace printer {

namespace {

using namespace std::chrono_literals;

bool Connects(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const socklen_t size =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + 1);
  platform::THandle s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return s.Valid() && ::connect(s.Get(), reinterpret_cast<sockaddr*>(&address), size) == 0;
}

bool XServerAnswers(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  // A server over the network (an ssh session's forwarding) is not probed: the writer finds out.
  if (!host.empty() && host != "unix") return true;
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string path = "/tmp/.X11-unix/X" + number;
  return Connects(path, false) || Connects(path, true);
}

bool WaylandAnswers(const std::string& display) {
  if (display.empty()) return false;
  if (display[0] == '/') return Connects(display, false);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && Connects(std::string(runtime) + "/" + display, false);
}

// A pipe's unread bytes, asked at its write end (Linux counts them for either end).
int BytesNotYetRead(int writeEnd) {
  int n = 0;
  return ::ioctl(writeEnd, FIONREAD, &n) == 0 ? n : 0;
}

// How a writer that stopped reading ended; it may still be on its way out.
std::string EndOf(platform::TChildProcess& writer) {
  for (int i = 0; i < 500; ++i) {
    if (const auto code = writer.ExitCode()) return EndText(*code);
    std::this_thread::sleep_for(10ms);
  }
  return "stopped reading";
}

}  // namespace

bool DisplayReachable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x && XServerAnswers(x)) || (wayland && *wayland && WaylandAnswers(wayland));
}

std::string ServeJob(platform::THandle connection, const TAgentSetup& setup) {
  const int fd = connection.Get();
  const auto peer = PeerUid(fd);
  if (!peer || *peer != ::getuid()) {
    return "refused a connection from user id " + (peer ? std::to_string(*peer) : "unknown");
  }
  const auto hello = ReadLine(fd, 10s);
  if (!hello || *hello != kHello) return "ignored a connection that brought no job";
  if (setup.SessionHasScreen && !setup.SessionHasScreen()) {
    SendLine(fd, kNoDisplay);
    return "no display in this session: the job stays with the printer";
  }

  std::optional<platform::TChildProcess> writer;
  platform::TPipe pipe = platform::TPipe::Create();
  try {
    platform::TChildProcess::TStdio io;
    io.In = pipe.ReadEnd.Get();
    writer.emplace(platform::TChildProcess::Start({setup.Writer}, io));
  } catch (const std::exception& e) {
    SendLine(fd, std::string(kFailed) + "the writer could not be started: " + e.what());
    return std::string("could not start the writer: ") + e.what();
  }
  // Only the writer reads the pipe: once it has gone, a write fails at once.
  pipe.ReadEnd.Reset();
  SendLine(fd, kReady);

  std::string failure;
  std::vector<char> buffer(65536);
  bool whole = false;
  for (;;) {
    unsigned char length[4];
    if (!ReadExactly(fd, length, 4)) break;
    const std::size_t count = (std::size_t{length[0]} << 24) | (std::size_t{length[1]} << 16) |
                              (std::size_t{length[2]} << 8) | length[3];
    if (count == 0) {
      whole = true;
      break;
    }
    if (count > buffer.size()) buffer.resize(count);
    if (!ReadExactly(fd, buffer.data(), count)) break;
    if (failure.empty() &&
        platform::PipeWrite(pipe.WriteEnd, buffer.data(), static_cast<int64_t>(count)) !=
            static_cast<int64_t>(count)) {
      // The rest is still read, so the backend is not left blocked in a send.
      failure = "the writer " + EndOf(*writer) + " before it took the whole job";
    }
  }
  if (!whole) {
    // The printer side went away (the job was cancelled): a cut-off job must not be converted.
    writer->Terminate();
    writer->Wait();
    return "the job was cut off before its end; the writer was stopped";
  }
  while (failure.empty() && BytesNotYetRead(pipe.WriteEnd.Get()) > 0) {
    if (const auto code = writer->ExitCode()) {
      failure = "the writer " + EndText(*code) + " before it took the whole job";
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  // A writer that ended before it could read the job's end did not take it either.
  if (failure.empty()) {
    if (const auto code = writer->ExitCode()) {
      failure = "the writer " + EndText(*code) + " before it took the whole job";
    }
  }
  pipe.WriteEnd.Reset();
  if (!failure.empty()) {
    SendLine(fd, kFailed + failure);
    return failure;
  }
  SendLine(fd, kTaken);
  // Its window stays up as long as the user needs it; someone has to collect its end.
  std::thread([w = std::move(*writer)]() mutable { w.Wait(); }).detach();
  return "the writer took the job";
}

std::string Capture(const std::vector<std::string>& argv) {
  platform::TPipe pipe = platform::TPipe::Create();
  platform::THandle devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  std::optional<platform::TChildProcess> child;
  try {
    platform::TChildProcess::TStdio io;
    io.In = devNull.Get();
    io.Out = pipe.WriteEnd.Get();
    io.Err = devNull.Get();
    child.emplace(platform::TChildProcess::Start(argv, io));
  } catch (const std::exception&) {
    return "";
  }
  pipe.WriteEnd.Reset();
  std::string out;
  char buffer[4096];
  for (int64_t n; (n = platform::PipeRead(pipe.ReadEnd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  child->Wait();
  return out;
}

void ReleaseHeldJobs(const std::string& user) {
  std::istringstream devices(Capture({"lpstat", "-v"}));
  std::string line;
  while (std::getline(devices, line)) {
    // "device for QUEUE: zelpdf:/"
    const std::string prefix = "device for ";
    const std::size_t colon = line.find(": zelpdf:");
    if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) continue;
    const std::string queue = line.substr(prefix.size(), colon - prefix.size());
    // "QUEUE-ID  OWNER  SIZE  DATE", then indented lines, among them "Status: REASON". Only the
    // jobs the backend held for want of a session: a job its owner held on purpose stays held.
    std::istringstream jobs(Capture({"lpstat", "-l", "-o", queue}));
    std::string id, job;
    while (std::getline(jobs, job)) {
      if (!job.empty() && job[0] != ' ' && job[0] != '\t') {
        std::istringstream words(job);
        std::string owner;
        id.clear();
        if (!(words >> id >> owner) || owner != user || id.rfind(queue + "-", 0) != 0) id.clear();
      } else if (!id.empty() &&
                 job.find("Status: " + std::string(kHeldForASession)) != std::string::npos) {
        Capture({"lp", "-i", id, "-H", "resume"});
        id.clear();
      }
    }
  }
}

}  // namespace printer
