// Test helper: writes the arguments it was given (not its own name) to standard output as UTF-8,
// each on a line of its own, so a test sees how the command line was split.
#include <cstdio>

#include "tests/support/HelperMain.h"

int main(int argc, char** argv) {
  BinaryStdio();
  const std::vector<std::string> args = Utf8Args(argc, argv);
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::fwrite(args[i].data(), 1, args[i].size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
