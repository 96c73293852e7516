#include "ui/ReadPrintJob.h"

#include <memory>

#include "intake/ProcessFrm.h"
#include "platform/Gui.h"

bool ReadPrintJob(QWidget* Owner, std::u16string& PsPath, std::u16string& PsTitle) {
  try {
    bool verdict = true;
    auto dialog = std::make_unique<TtReadPipProcessFrm>(Owner);
    dialog->ShowModal();
    PsPath = dialog->GetPsPath();
    PsTitle = dialog->GetPsTitle();
    // The outputs are stored first: the owner's close handler deletes the file its path names.
    if (dialog->StopedByUeser) {
      if (Owner) Owner->close();
      verdict = false;
    }
    if (!(dialog->ReadPipByte() > 20)) verdict = false;
    dialog.reset();
    return verdict;
  } catch (...) {
    platform::ShowMessage(u"readpip failed");
    return false;
  }
}
