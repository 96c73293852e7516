// Test helper: a console program whose output is scripted by its arguments, one action each:
//   w:TEXT   write TEXT to standard output at once (\r \n \0 \\ and \xHH are understood)
//   e:TEXT   the same to standard error
//   s:MS     sleep MS milliseconds
//   p:FILE   write this process's id to FILE
//   l        copy one line from standard input to standard output
//   x:CODE   exit with CODE
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/HelperMain.h"

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'r')
      out += '\r';
    else if (c == 'n')
      out += '\n';
    else if (c == '0')
      out += '\0';
    else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else
      out += c;
  }
  return out;
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  BinaryStdio();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string arg = a.size() > 2 ? a.substr(2) : std::string();
    switch (a[0]) {
      case 'w':
        WriteAll(1, Unescape(arg));
        break;
      case 'e':
        WriteAll(2, Unescape(arg));
        break;
      case 's':
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
        break;
      case 'p': {
        FILE* f = std::fopen(arg.c_str(), "w");
        std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
        std::fclose(f);
        break;
      }
      case 'l': {
        std::string line;
        char c;
        while (::read(0, &c, 1) == 1) {
          line += c;
          if (c == '\n') break;
        }
        WriteAll(1, line);
        break;
      }
      case 'x':
        return std::atoi(arg.c_str());
    }
  }
  return 0;
}
