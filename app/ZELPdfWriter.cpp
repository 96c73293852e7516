// ZELPdfWriter: one process per print job. The printer port writes the job to standard input.
#include <QString>
#include <clocale>
#include <optional>
#include <string>

#include "app/Program.h"
#include "gui/qt/TApplication.h"
#include "platform/Display.h"
#include "platform/StdHandles.h"

int main(int, char** argv) {
  platform::EnsureStandardHandles();
  TApplication::QuietToolkit();
  // The program takes no arguments: none of its own reaches the GUI toolkit (which would obey
  // "-platform offscreen" and others), only the platforms to try.
  std::string platforms = TApplication::PlatformsToTry(platform::HasDisplay());
  std::string platformSwitch = "-platform";
  int toolkitArgc = 3;
  char* toolkitArgv[] = {argv[0], platformSwitch.data(), platforms.data(), nullptr};
  TApplication app(toolkitArgc, toolkitArgv);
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
      app.ShowMessage(QString::fromUtf8(e.what()));
      exitCode = 1;
    }
    app.DestroyForms();
  }  // the modules shut down here, in the reverse order of their start-up
  for (const auto& e : shutdownErrors) app.ShowMessage(QString::fromStdString(e));
  if (!shutdownErrors.empty() && exitCode == 0) exitCode = 2;
  return exitCode;
}
