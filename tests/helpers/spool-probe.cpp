// Test helper: spools its standard input as the program does and prints the spool path and the
// byte count, or the error's message. Usage: spool-probe [close-stdin]
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

#include "job/PipThreadUnit.h"
#include "platform/StdHandles.h"
#include "platform/Utf.h"
#include "tests/support/HelperMain.h"

int main(int argc, char** argv) {
  BinaryStdio();
  if (argc > 1 && std::string(argv[1]) == "close-stdin") {
#ifdef _WIN32
    ::CloseHandle(::GetStdHandle(STD_INPUT_HANDLE));
    ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
#else
    ::close(0);
#endif
  }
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
