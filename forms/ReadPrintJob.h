#pragma once
#include <string>

#include "gui/Forms.h"

// Receives the print job behind the intake dialog, for `Owner` (or for nobody). True when the user
// did not cancel and more than 20 bytes arrived. On Cancel an owner window is asked to close.
bool ReadPrintJob(gui::TForm* Owner, std::u16string& PsPath, std::u16string& PsTitle);
