// Spools standard input exactly as the program does (message pump included), then removes the
// spool file. Used by the spool benchmark.
#include <cstdio>

#include "intake/PipThreadUnit.h"
#include "platform/Files.h"
#include "platform/qt/TApplication.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  TPipReadThread reader;
  reader.Execute();
  std::fprintf(stderr, "%lld\n", static_cast<long long>(reader.ReadedSize()));
  platform::DeleteFile(reader.GetPsPath());
  return 0;
}
