// The unattended path: the job converted to a client's destination without the main window,
// progress and result reported in the writer block.
#include <chrono>

#include "app/Program.h"
#include "forms/ReadPrintJob.h"
#include "job/ClientConversion.h"
#include "job/PipThreadUnit.h"
#include "job/ReceiveJob.h"
#include "platform/Files.h"
#include "record/StatusLine.h"

void TProgram::WriteStatus(std::u16string TSharedDataStr::*field, const std::u16string& text) {
  ClearShareDataStr(StatusData);
  StatusData.*field = text;
  WriterMap.WriteMapInfoStrVer(StatusData);
}

bool TProgram::ReceiveJob() {
  // On a screen the job still arrives behind the intake dialog; without one no form is made and
  // no GUI message is pumped: the job is spooled straight from standard input.
  if (hasDisplay_) return ReadPrintJob(nullptr, JobPsPath, JobPsTitle);
  JobPsTitle.clear();
  return ReceivePrintJob(JobPsPath, PsToPdf.ShowMessage);
}

void TProgram::RunUnattendedPath() {
  WriterMap.CreateNamedFileMapping();
  WriteStatus(&TSharedDataStr::ConvertStu, u"--On Loading");

  std::u16string result = ConvertFailedText;
  // The destination is read only once the job is in, so one written while it streamed in is used.
  const PSharedData request = ReceiveJob() ? GetShareRequest(RequestMap) : nullptr;
  if (!request) {
    DeleteSpoolFile(JobPsPath);
  } else {
    const std::u16string destination = SlotText(request->DocDesPath);
    const platform::TFileStamp before = platform::FileStampOf(destination);
    ConvertPsToPdf(PsToPdf, JobPsPath, destination, u"");
    // While IsRunning, but for a conversion that never got under way, which reports running for
    // ever. The state is read before the first pause: a conversion already over reports no
    // progress.
    while (ConversionUnderWay(PsToPdf)) {
      // A pass every 200 ms, and one at once when Ghostscript ends: its end (and its last line)
      // is reported when it happens, not up to 200 ms later.
      PsToPdf.WaitForWorker(std::chrono::milliseconds(200));
      if (!GetShareRequest(RequestMap)) break;
      const auto [count, last] = PsToPdf.Lines().CountAndLast();
      if (count < 2) continue;
      LastOutLine = StatusLineCut(last);
      WriteStatus(&TSharedDataStr::ConvertStu, LastOutLine);
    }
    result = FinishClientConversion(PsToPdf, JobPsPath, destination, before);
  }
  WriteStatus(&TSharedDataStr::ConvertResult, result);
}
