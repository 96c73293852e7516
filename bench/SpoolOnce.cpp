// Spools standard input exactly as the program does, then removes the spool file. Used by the
// spool benchmark. By default as the intake dialog does (the GUI's messages pumped between blocks,
// at most every 10 ms); with "--no-gui" as the unattended path without a screen does (no GUI);
// with "--bare OUT" as the plainest copy there is, the yardstick: read 1 KB, write it, again.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gui/Application.h"
#include "gui/Gui.h"
#include "job/PipThreadUnit.h"
#include "platform/Files.h"

namespace {

int BareCopy(const char* out) {
  const int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 1;
  char block[1024];
  long long total = 0;
  for (ssize_t n; (n = ::read(0, block, sizeof block)) > 0; total += n) {
    if (::write(fd, block, static_cast<size_t>(n)) != n) return 1;
  }
  ::close(fd);
  ::unlink(out);
  std::fprintf(stderr, "%lld\n", total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) return BareCopy(argv[2]);
  const bool gui = !(argc > 1 && std::strcmp(argv[1], "--no-gui") == 0);
  std::optional<gui::TApplication> app;
  TPipReadThread reader;
  if (gui) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app.emplace(argv[0]);
    reader.OnProgress = gui::ProcessMessagesEvery(std::chrono::milliseconds(10));
  }
  reader.Execute();
  std::fprintf(stderr, "%lld\n", static_cast<long long>(reader.ReadedSize()));
  platform::DeleteFile(reader.GetPsPath());
  return 0;
}
