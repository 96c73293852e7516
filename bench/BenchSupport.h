#pragma once
// Small helpers the benchmarks share: timing, peak memory of children, big jobs, running programs.
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

struct TMeasured {
  double Seconds = 0;
  long PeakKiB = 0;  // maximum resident set size of the program
  int ExitCode = -1;
};

// Runs argv with `input` written to its standard input (or the file `stdinFile` as its standard
// input), standard output to /dev/null; measures wall time and peak memory.
TMeasured Measure(const std::vector<std::string>& argv, const std::string& input = {},
                  const std::string& stdinFile = {});
// The same with `size` bytes of a fixed pattern fed through a pipe, never held whole here (the
// child's peak memory counts this process's memory at the moment it is started).
TMeasured MeasureFed(const std::vector<std::string>& argv, std::size_t size);

// A PostScript job of `pages` pages with enough drawing on each to keep Ghostscript busy.
std::string BigJob(int pages, int shapesPerPage);

std::string BinFolder();
