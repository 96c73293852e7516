// ZELPdfWriter: one process per print job. The printer port writes the job to standard input.
#include <QString>
#include <clocale>
#include <cstdio>

#include "core/Modules.h"
#include "core/ProgramBody.h"
#include "platform/Display.h"
#include "platform/StdHandles.h"
#include "platform/qt/TApplication.h"

int main(int argc, char** argv) {
  platform::EnsureStandardHandles();
  // Without a screen the unattended path still runs; its windows exist off screen.
  const bool hasDisplay = platform::HasDisplay();
  if (!hasDisplay) platform::UseOffscreenDisplay();

  TApplication app(argc, argv);
  std::setlocale(LC_TIME, "");
  app.BoxesToStdErr = !hasDisplay;

  int exitCode = 0;
  try {
    ModulesStartup();
    exitCode = RunProgramBody(app, hasDisplay);
  } catch (const std::exception& e) {
    app.ShowMessage(QString::fromUtf8(e.what()));
    exitCode = 1;
  }
  app.DestroyForms();
  const std::vector<std::string> errors = ModulesShutdown();
  for (const auto& e : errors) app.ShowMessage(QString::fromStdString(e));
  if (!errors.empty() && exitCode == 0) exitCode = 2;
  return exitCode;
}
