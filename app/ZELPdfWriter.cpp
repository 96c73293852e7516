// ZELPdfWriter: one process per print job. The printer port writes the job to standard input.
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "gui/Application.h"
#include "platform/StdHandles.h"
#include "platform/Utf.h"

int main(int, char** argv) {
  platform::EnsureStandardHandles();
  // The program takes no arguments, and none of them reaches the GUI toolkit.
  gui::TApplication app(argv[0]);
  std::setlocale(LC_TIME, "");
  // Without a screen the unattended path still runs (any window exists off screen), and message
  // boxes become lines on standard error.
  const bool hasDisplay = app.HasScreen();
  app.BoxesToStdErr = !hasDisplay;

  std::vector<std::string> shutdownErrors;
  int exitCode = 0;
  {
    std::optional<TProgram> program;
    try {
      program.emplace(app, hasDisplay, shutdownErrors);
      exitCode = program->Run();
    } catch (const std::exception& e) {
      app.ShowMessage(platform::FromUtf8(e.what()));
      exitCode = 1;
    }
    app.DestroyForms();
  }  // the modules shut down here, in the reverse order of their start-up
  for (const auto& e : shutdownErrors) app.ShowMessage(platform::FromUtf8(e));
  if (!shutdownErrors.empty() && exitCode == 0) exitCode = 2;
  return exitCode;
}
