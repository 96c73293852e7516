/*
 * Runs one print job on modules held as members. The constructor sends the converter's messages to
 * GUI message boxes. Run checks once for a client's request block, takes the unattended or the
 * interactive path, then enters the event loop.
 */
#include "app/Program.h"

#include <cstdio>
#include <exception>

#include "forms/ProcessFrm.h"
#include "gui/Gui.h"

TProgram::TProgram(gui::TApplication& app, bool hasDisplay,
                   std::vector<std::string>& shutdownErrors)
    : app_(app), hasDisplay_(hasDisplay), shutdownErrors_(shutdownErrors) {
  PsToPdf.ShowMessage = [](const std::u16string& text) { gui::ShowMessage(text); };
}

// A destructor must not throw, so a failed save is added to the shared error list instead of
// escaping.
TProgram::TSaveSettingsAtEnd::~TSaveSettingsAtEnd() {
  try {
    settings_.Save();
  } catch (const std::exception& e) {
    errors_.emplace_back(e.what());
  } catch (...) {
    errors_.emplace_back("Unknown error");
  }
}

void TProgram::RunInteractivePath() {
  MainFrm = app_.CreateForm<TMainFrm>(PsToPdf, IniSettings, RequestMap);
  // Never shown: only its progress timer runs.
  app_.CreateForm<TtReadPipProcessFrm>();
}

int TProgram::Run() {
  app_.Initialize();
  if (GetShareRequest(RequestMap)) {
    app_.MainFormOnTaskBar = true;
    RunUnattendedPath();
  } else {
    // With no request and no screen, no window can read the job, so the run ends with 3 before the
    // event loop.
    if (!hasDisplay_) {
      std::fputs(
          "ZELPdfWriter: no display to show the main window on; the print job was not read. Run "
          "it in a desktop session, or post a request block for an unattended conversion.\n",
          stderr);
      return 3;
    }
    app_.MainFormOnTaskBar = true;
    RunInteractivePath();
  }
  app_.Run();
  return 0;
}
