/*
 * Holds the unattended path's variables and the program body. The body checks the request block
 * once, picks the unattended or the interactive path, then runs the event loop.
 */
#include "core/ProgramBody.h"

#include <cstdio>

#include "intake/ProcessFrm.h"
#include "platform/Gui.h"
#include "platform/Utf.h"
#include "platform/qt/TApplication.h"
#include "ui/MainUnit.h"

std::u16string JobPsPath;
std::u16string JobPsTitle;
TSharedDataStr StatusData;
std::u16string LastOutLine;

void ReleaseProgramBodyVariables() {
  JobPsPath.clear();
  JobPsTitle.clear();
  ClearShareDataStr(StatusData);
  LastOutLine.clear();
}

void RunInteractivePath(TApplication& app) {
  MainFrm = app.CreateForm<TMainFrm>();
  // Never shown: only its progress timer runs.
  app.CreateForm<TtReadPipProcessFrm>();
}

int RunProgramBody(TApplication& app, bool hasDisplay) {
  try {
    app.Initialize();
    if (GetShareRequest()) {
      app.MainFormOnTaskBar = true;
      RunUnattendedPath();
    } else {
      // With no request and no display, no window can read the job, so the run ends with 3 before
      // the event loop.
      if (!hasDisplay) {
        std::fputs(
            "ZELPdfWriter: no display to show the main window on; the print job was not "
            "read. Run it in a desktop session, or post a request block for an unattended "
            "conversion.\n",
            stderr);
        return 3;
      }
      app.MainFormOnTaskBar = true;
      RunInteractivePath(app);
    }
    app.Run();
    return 0;
  } catch (const std::exception& e) {
    platform::ShowMessage(platform::FromUtf8(e.what()));
    return 1;
  }
}
