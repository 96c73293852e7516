#include <chrono>
#include <thread>

#include "conversion/TPsToPdfUnit.h"
#include "core/ProgramBody.h"
#include "core/StatusLine.h"
#include "platform/Files.h"
#include "ui/ReadPrintJob.h"

namespace {

void WriteStatus(std::u16string TSharedDataStr::*field, const std::u16string& text) {
  ClearShareDataStr(StatusData);
  StatusData.*field = text;
  WriterMap->WriteMapInfoStrVer(StatusData);
}

// Follows Ghostscript until it ends; false when the conversion never got under way.
bool FollowConversion() {
  // The state is read before the first pause: a conversion already over reports no progress.
  while (PsToPdf->IsRunning()) {
    // A run that was never started, or whose start failed, would report running for ever.
    if (!PsToPdf->HasWorker() || PsToPdf->RunFailed()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!GetShareRequest()) break;
    const auto [count, last] = PsToPdf->Lines().CountAndLast();
    if (count < 2) continue;
    LastOutLine = StatusLineCut(last);
    WriteStatus(&TSharedDataStr::ConvertStu, LastOutLine);
  }
  return true;
}

}  // namespace

void RunUnattendedPath() {
  WriterMap->CreateNamedFileMapping();
  WriteStatus(&TSharedDataStr::ConvertStu, u"--On Loading");

  bool converted = false;
  if (ReadPrintJob(nullptr, JobPsPath, JobPsTitle)) {
    // The destination is read only now, so one written while the job streamed in is used.
    if (const PSharedData request = GetShareRequest()) {
      const std::u16string destination = SlotText(request->DocDesPath);
      ConvertPsToPdf(JobPsPath, destination, u"");
      converted = FollowConversion();
      // A client learns whether a PDF was made only from the destination. What a failed
      // Ghostscript leaves there (a blank page for a job it could not read) is not that PDF.
      const std::optional<int> exitCode = PsToPdf->ExitCode();
      if (converted && exitCode && *exitCode != 0) platform::DeleteFile(destination);
    }
  }
  WriteStatus(&TSharedDataStr::ConvertResult,
              converted ? u"Convert Completed." : u"Convert Failed.");
  // Ghostscript may still be reading the spool file when the loop was cut short.
  if (!PsToPdf->HasWorker() || !PsToPdf->IsRunning() || PsToPdf->RunFailed()) {
    platform::DeleteFile(JobPsPath);
  }
}
