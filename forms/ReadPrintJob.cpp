#include "forms/ReadPrintJob.h"

#include <memory>

#include "forms/ProcessFrm.h"
#include "gui/Gui.h"
#include "job/ReceiveJob.h"

bool ReadPrintJob(gui::TForm* Owner, std::u16string& PsPath, std::u16string& PsTitle) {
  try {
    bool verdict = true;
    auto dialog = std::make_unique<TtReadPipProcessFrm>();
    dialog->ShowModal();
    PsPath = dialog->GetPsPath();
    PsTitle = dialog->GetPsTitle();
    // The outputs are stored first: the owner's close handler deletes the file its path names.
    if (dialog->StopedByUeser) {
      if (Owner) Owner->Close();
      verdict = false;
    }
    if (!JobReceived(dialog->ReadPipByte(), dialog->ReadFailed())) verdict = false;
    // A job cut short by a failed read is not converted; a user at the window is told why.
    if (dialog->ReadFailed() && Owner) gui::ShowMessage(dialog->ReadError());
    dialog.reset();
    return verdict;
  } catch (...) {
    gui::ShowMessage(u"readpip failed");
    return false;
  }
}
