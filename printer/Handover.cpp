/*
 * Handles the exchange between the backend and the session agent over a Unix stream socket. The
 * backend connects, checks that the agent runs as the job's owner, sends the hello line, and waits
 * for ready, no-display or failed. It then sends the job as chunks, each a 4-byte big-endian
 * length and its bytes, with a zero-length chunk as the end. Last, it waits for a line saying
 * taken or failed. The agent uses ListenAt, PeerUid, ReadLine, ReadExactly and SendLine for its
 * side, and EndText words a child's end for both sides' messages.
 */
#include "printer/Handover.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/OsError.h"

namespace printer {

namespace {

using namespace std::chrono_literals;

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path must leave room in sun_path for its terminating NUL, so a path as long as sun_path is
  // refused.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

// Codes above 128 are read the way a shell reports a signal: 137 gives "killed by signal 9", while
// 128 itself is an exit code.
std::string EndText(int exitCode) {
  return exitCode > 128 ? "was killed by signal " + std::to_string(exitCode - 128)
                        : "ended with exit code " + std::to_string(exitCode);
}

std::string AgentSocketPath(const std::string& runtimeFolder) {
  return runtimeFolder + "/zelpdf-agent.socket";
}

platform::THandle ListenAt(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address))
    platform::RaiseOSError(ENAMETOOLONG, "Cannot listen at " + path);
  platform::THandle s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.Valid()) platform::RaiseOSError(errno, "Cannot make a socket");
  struct stat st {};
  // An existing socket at the path is removed so bind can reuse the name; anything else there is
  // left alone, and bind then fails.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  // Made owner-only from the start, not changed afterwards.
  const mode_t old = ::umask(0077);
  const int bound = ::bind(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // errno is saved before the mask is restored, so the bind failure is what gets reported.
  const int error = errno;
  ::umask(old);
  if (bound != 0) platform::RaiseOSError(error, "Cannot listen at " + path);
  // Up to 16 connections may wait for accept.
  if (::listen(s.Get(), 16) != 0) platform::RaiseOSError(errno, "Cannot listen at " + path);
  return s;
}

platform::THandle ConnectTo(const std::string& path) {
  sockaddr_un address;
  // Every failure returns an empty handle, which HandToAgent treats as having no agent.
  if (!SocketAddress(path, address)) return {};
  platform::THandle s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.Valid()) return {};
  int r;
  do {
    r = ::connect(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
  } while (r != 0 && errno == EINTR);
  if (r != 0) return {};
  return s;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  // SO_PEERCRED gives the credentials the peer had when it connected.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return std::nullopt;
  return peer.uid;
}

// The deadline is fixed at the start, so each poll waits only for the time that is left; a 10s
// timeout covers the whole line, not each byte.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::string line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char c;
    // Reading one byte at a time leaves everything after the newline in the socket for the reads
    // that follow.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input before a newline counts as no line, like a timeout.
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    // A line longer than 1024 characters is rejected.
    if (line.size() >= 1024) return std::nullopt;
    line += c;
  }
}

bool SendAll(int fd, const void* data, std::size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    // MSG_NOSIGNAL makes a closed peer give EPIPE instead of SIGPIPE.
    const ssize_t n = ::send(fd, p, count, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  return SendAll(fd, text.data(), text.size());
}

bool SendChunk(int fd, const void* data, std::size_t count) {
  // Big-endian: a count of 65536 becomes the bytes 00 01 00 00.
  const unsigned char length[4] = {
      static_cast<unsigned char>(count >> 24), static_cast<unsigned char>(count >> 16),
      static_cast<unsigned char>(count >> 8), static_cast<unsigned char>(count)};
  // A zero count sends only the header, which is the end marker the agent waits for.
  return SendAll(fd, length, 4) && (count == 0 || SendAll(fd, data, count));
}

bool ReadExactly(int fd, void* data, std::size_t count) {
  char* p = static_cast<char*>(data);
  while (count > 0) {
    const ssize_t n = ::read(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    // End of input before count bytes have arrived gives false.
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// NoAgent lets the backend fall back to running the writer without a display; Failed carries its
// text in reason.
THandover HandToAgent(const std::string& socketPath, uid_t owner, int job, std::string& reason) {
  platform::THandle agent = ConnectTo(socketPath);
  if (!agent.Valid()) return THandover::NoAgent;
  const auto peer = PeerUid(agent.Get());
  // A socket at the path that belongs to another user is not used, and the job falls back.
  if (!peer || *peer != owner) {
    std::fprintf(stderr, "WARNING: ZEL PDF Writer: the session socket %s is not the user's own\n",
                 socketPath.c_str());
    return THandover::NoAgent;
  }
  if (!SendLine(agent.Get(), kHello)) return THandover::NoAgent;
  const auto answer = ReadLine(agent.Get(), 30s);
  // No display, or silence for 30s, also falls back rather than failing the job.
  if (!answer || *answer == kNoDisplay) return THandover::NoAgent;
  if (answer->rfind(kFailed, 0) == 0) {
    reason = answer->substr(std::string(kFailed).size());
    return THandover::Failed;
  }
  // Any answer other than the ones above is treated as no agent.
  if (*answer != kReady) return THandover::NoAgent;

  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t n = ::read(job, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Without the closing chunk the agent stops the writer: a job cut short is not converted.
      reason = "the job could not be read from the print system";
      return THandover::Failed;
    }
    // When read gives 0, the zero-length end chunk is sent before the loop stops; a send failure
    // stops early, and the answer below decides.
    if (!SendChunk(agent.Get(), buffer.data(), static_cast<std::size_t>(n))) break;
    if (n == 0) break;
  }
  // The agent answers only after its writer has read the whole job, so the wait is long.
  const auto result = ReadLine(agent.Get(), 24h);
  if (result && *result == kTaken) return THandover::Taken;
  // A failed answer passes on its text after the prefix; no answer at all means the session went
  // away.
  reason = result && result->rfind(kFailed, 0) == 0
               ? result->substr(std::string(kFailed).size())
               : "the desktop session ended before the writer took the job";
  return THandover::Failed;
}

}  // namespace printer
