#pragma once
// What the test helper programs need the same way on every platform.
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "platform/Utf.h"
#endif

// Standard streams carry bytes as they are: no CR added before LF, no end at ^Z.
inline void BinaryStdio() {
#ifdef _WIN32
  for (const int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
#endif
}

// The arguments as UTF-8. Windows hands main() its arguments in the ANSI code page, which cannot
// carry every path: they are taken from the wide command line.
inline std::vector<std::string> Utf8Args(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) {
    args.push_back(platform::ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
  }
  ::LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}
