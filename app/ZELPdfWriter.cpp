// ZELPdfWriter: one process per print job. The printer port writes the job to standard input.
#include <QString>
#include <clocale>
#include <optional>

#include "app/Program.h"
#include "gui/qt/TApplication.h"
#include "platform/Display.h"
#include "platform/StdHandles.h"

int main(int argc, char** argv) {
  platform::EnsureStandardHandles();
  // Without a screen the unattended path still runs; any window exists off screen.
  const bool hasDisplay = platform::HasDisplay();
  if (!hasDisplay) platform::UseOffscreenDisplay();

  TApplication app(argc, argv);
  std::setlocale(LC_TIME, "");
  app.BoxesToStdErr = !hasDisplay;

  std::vector<std::string> shutdownErrors;
  int exitCode = 0;
  {
    std::optional<TProgram> program;
    try {
      program.emplace(app, hasDisplay, shutdownErrors);
      exitCode = program->Run();
    } catch (const std::exception& e) {
      app.ShowMessage(QString::fromUtf8(e.what()));
      exitCode = 1;
    }
    app.DestroyForms();
  }  // the modules shut down here, in the reverse order of their start-up
  for (const auto& e : shutdownErrors) app.ShowMessage(QString::fromStdString(e));
  if (!shutdownErrors.empty() && exitCode == 0) exitCode = 2;
  return exitCode;
}
