#pragma once
// The session agent's side of a handover: it runs in the user's desktop session (started by the
// user's service manager), so the writer it starts has the session's display.
#include <functional>
#include <string>
#include <vector>

#include "platform/Handle.h"

namespace printer {

struct TAgentSetup {
  std::string Writer;  // the ZELPdfWriter program
  // Whether the session's display can be reached now; the writer is only started when it can.
  std::function<bool()> SessionHasScreen;
};

// Serves one connection: starts the writer with the job on its standard input and tells the
// backend whether the writer read all of it. Returns a line for the agent's log. The writer keeps
// running (its main window) after the answer; a thread waits for its end.
std::string ServeJob(platform::THandle connection, const TAgentSetup& setup);

// Whether DISPLAY's X server (a local one: its socket) or WAYLAND_DISPLAY's compositor answers.
bool DisplayReachable();

// Runs `argv` and returns what it wrote to standard output (its standard error is dropped).
std::string Capture(const std::vector<std::string>& argv);

// How the backend's reason for a job it held for want of a session begins.
inline constexpr const char* kHeldForASession = "ZEL PDF Writer: no desktop session of ";

// Releases the jobs of `user` on this program's queues (their device is "zelpdf:") that the
// backend held because no session could show them. Errors are ignored.
void ReleaseHeldJobs(const std::string& user);

}  // namespace printer
