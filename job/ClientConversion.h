#pragma once
// Converting a received job for a converter client. Two paths serve a client (the unattended one,
// and the main window when a request turns up while the job streams in); both end a conversion
// here, so a client meets the same result and the same clean-up whichever path took its job.
#include <string>

#include "job/TPsToPdfUnit.h"
#include "platform/Files.h"

inline const std::u16string ConvertCompletedText = u"Convert Completed.";
inline const std::u16string ConvertFailedText = u"Convert Failed.";

// Ghostscript is running for the latest conversion. A conversion that was never started, or whose
// start failed, is not under way, even though the runner reports IsRunning for it.
bool ConversionUnderWay(const TPsToPDF& converter);

// Ends the conversion of `psPath` to `destination` once Ghostscript has ended, or once the caller
// has stopped following it. `before` is what was at the destination before Ghostscript started.
// When Ghostscript failed, a file it made or changed at the destination is removed (for a job it
// cannot read it still writes a blank page; on a full disk it leaves a truncated file: neither is
// the client's PDF); a file it never touched stays, whatever it is. The spool file (and its name's
// reservation) is removed unless Ghostscript may still be reading it. Returns the client's result
// text: "Convert Completed." when Ghostscript ran (however it ended), "Convert Failed." when the
// conversion never got under way.
std::u16string FinishClientConversion(TPsToPDF& converter, const std::u16string& psPath,
                                      const std::u16string& destination,
                                      const platform::TFileStamp& before);
