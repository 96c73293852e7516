/*
 * Runs the spool-probe helper with the job on its standard input and the platform's
 * temporary-folder variable pointed at tmpdir. Its output is then parsed: a leading "error " gives
 * the reason, otherwise a path line and a byte count follow.
 */
#include "tests/job/Spool.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tests/support/Env.h"

TSpooled Spool(const std::string& tmpdir, const std::string& job, bool closeStdin) {
  // The variable each platform's temporary folder is read from.
#ifdef _WIN32
  const TEnvScope env{{"TMP", tmpdir.c_str()}, {"TEMP", tmpdir.c_str()}};
#else
  const TEnvScope env{{"TMPDIR", tmpdir.c_str()}};
#endif
  std::vector<std::string> argv{BinPath("spool-probe")};
  if (closeStdin) argv.push_back("close-stdin");
  const TRunResult r = RunProgram(argv, job);
  TSpooled s;
  std::istringstream out(r.Out);
  if (r.Out.rfind("error ", 0) == 0) {
    s.Error = r.Out.substr(6);
    return s;
  }
  std::getline(out, s.Path);
  out >> s.Bytes;
  return s;
}

void ReserveAllNumbersBut(const TTempDir& dir, std::initializer_list<unsigned> free) {
  // Names use the number in uppercase hex, e.g. 0xBEEF gives "~~BEEF.tmp", and every number from 1
  // to 0xFFFF not listed is reserved.
  for (unsigned n = 1; n <= 0xFFFF; ++n) {
    if (std::find(free.begin(), free.end(), n) != free.end()) continue;
    char name[32];
    std::snprintf(name, sizeof name, "~~%X.tmp", n);
    WriteFileBytes(dir / name, "");
  }
}
