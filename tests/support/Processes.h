#pragma once
// Looking at other processes by their id, as the tests need it.

int ThisProcessId();
// Whether a process with this id is still running.
bool ProcessRuns(int pid);
// Ends it at once.
void KillProcess(int pid);

// The descriptors (handles) this process holds open.
int OwnHandleCount();
// The views of shared memory this process has mapped (the allocator's own mappings, which come
// and go by themselves, are not counted).
int SharedMappingCount();
