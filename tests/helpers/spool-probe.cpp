// Test helper: spools its standard input as the program does and prints the spool path and the
// byte count, or the error's message. Usage: spool-probe [close-stdin]
#include <unistd.h>

#include <cstdio>
#include <string>

#include "intake/PipThreadUnit.h"
#include "platform/StdHandles.h"
#include "platform/Utf.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "close-stdin") ::close(0);
  platform::EnsureStandardHandles();
  TPipReadThread reader;
  try {
    reader.Execute();
  } catch (const std::exception& e) {
    std::printf("error %s\n", e.what());
    return 1;
  }
  std::printf("%s\n%lld\n", platform::ToUtf8(reader.GetPsPath()).c_str(),
              static_cast<long long>(reader.ReadedSize()));
  return 0;
}
