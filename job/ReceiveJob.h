#pragma once
// Receiving the print job with no window at all: what a front end without a GUI (or without a
// screen) uses in place of the intake dialog.
#include <string>

#include "job/TPsToPdfUnit.h"

// Spools standard input into a new temporary ".ps" file, whose path goes to `PsPath` (empty when
// no file was made). True when the job was received: the input was read to its end and more than
// 20 bytes arrived. A spool file that cannot be made, or a failed read, is shown through `show`.
bool ReceivePrintJob(std::u16string& PsPath, const TShowMessage& show);

// The verdict on a finished copy that was not cancelled: more than 20 bytes and no failed read.
bool JobReceived(int64_t bytes, bool readFailed);
