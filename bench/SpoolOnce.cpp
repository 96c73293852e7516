// Spools standard input exactly as the program does, then removes the spool file. Used by the
// spool benchmark. By default as the intake dialog does (the GUI's messages pumped after every
// block); with "--no-gui" as the unattended path without a screen does (no GUI at all).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gui/Application.h"
#include "gui/Gui.h"
#include "job/PipThreadUnit.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  const bool gui = !(argc > 1 && std::strcmp(argv[1], "--no-gui") == 0);
  std::optional<gui::TApplication> app;
  TPipReadThread reader;
  if (gui) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app.emplace(argv[0]);
    reader.OnProgress = [] { gui::ProcessMessages(); };
  }
  reader.Execute();
  std::fprintf(stderr, "%lld\n", static_cast<long long>(reader.ReadedSize()));
  platform::DeleteFile(reader.GetPsPath());
  return 0;
}
