#pragma once
// Looking at other processes by their id, as the tests need it.
#include <string>

int ThisProcessId();
// A name no other test process uses at the same time: "zeltest <what> <process id>".
std::u16string TestName(const char16_t* what);
// Whether a process with this id is still running.
bool ProcessRuns(int pid);
// Ends it at once.
void KillProcess(int pid);

#ifdef _WIN32
// Wine, not Windows, runs this process: where the two differ a test says so and skips.
bool RunsUnderWine();
#endif

// The descriptors (handles) this process holds open.
int OwnHandleCount();
// The views of shared memory this process has mapped (the allocator's own mappings, which come
// and go by themselves, are not counted).
int SharedMappingCount();
