#pragma once
// The handover of a job from the backend to the session agent, over a Unix socket in the user's
// runtime folder. One connection per job:
//
//   backend: "ZELPDF-JOB 1\n"
//   agent:   "READY\n" (it will start the writer in its session) or "NO-DISPLAY\n" (it cannot)
//   backend: the job in chunks (a 4-byte big-endian length, then that many bytes), then a chunk of
//            length 0: a connection that ends without it was cut off, and the job is not whole
//   agent:   "TAKEN\n" (the writer read the whole job) or "FAILED <reason>\n"; either may also
//            come instead of "READY"
//
// Each side checks that the other runs as the same user before it trusts a byte.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/Handle.h"

namespace printer {

inline constexpr const char* kHello = "ZELPDF-JOB 1";
inline constexpr const char* kReady = "READY";
inline constexpr const char* kNoDisplay = "NO-DISPLAY";
inline constexpr const char* kTaken = "TAKEN";
inline constexpr const char* kFailed = "FAILED ";

// The agent's socket in a runtime folder ("/run/user/1000" → ".../zelpdf-agent.socket").
std::string AgentSocketPath(const std::string& runtimeFolder);

// A listening socket at `path`, for this user alone; a stale socket file there is replaced.
platform::THandle ListenAt(const std::string& path);
// A connection to `path`, or no handle when nobody listens there.
platform::THandle ConnectTo(const std::string& path);
// The user id of the process at the other end.
std::optional<uid_t> PeerUid(int fd);

// One line without its end, or nothing when the peer closed, failed, sent more than 1024 bytes
// or took longer than `timeout`.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout);
// Sends all of `count` bytes; false when the peer is gone.
bool SendAll(int fd, const void* data, std::size_t count);
bool SendLine(int fd, const std::string& line);
// One chunk of the job; an empty one ends it.
bool SendChunk(int fd, const void* data, std::size_t count);
// Reads exactly `count` bytes; false when the peer closed or failed first.
bool ReadExactly(int fd, void* data, std::size_t count);

// How a child ended, from TChildProcess's exit code: "was killed by signal N" or "ended with exit
// code N".
std::string EndText(int exitCode);

enum class THandover { NoAgent, Taken, Failed };
// The backend's side: offers the job read from `job` to the agent listening at `socketPath`,
// which must run as `owner`. NoAgent (nobody listens, someone else does, or the session has no
// display) leaves the job unread; Failed says why in `reason`.
THandover HandToAgent(const std::string& socketPath, uid_t owner, int job, std::string& reason);

}  // namespace printer
