#pragma once
#include <QWidget>
#include <string>

// Receives the print job behind the intake dialog, owned by `Owner` (or by nothing). True when the
// user did not cancel and more than 20 bytes arrived. On Cancel an owner window is asked to close.
bool ReadPrintJob(QWidget* Owner, std::u16string& PsPath, std::u16string& PsTitle);
