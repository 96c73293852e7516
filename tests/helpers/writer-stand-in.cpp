// Test helper: stands in for ZELPdfWriter on its unattended path where the real one is not built
// (the Windows cross build), so the client's side of the protocol is tested there too. It reads
// the job from standard input and reports in the writer block as the writer does; what it does
// depends on the job:
//   "%!PS..."  "--On Loading", a progress line, a small PDF at the requested destination, then
//              "Convert Completed."
//   empty      "--On Loading", then "Convert Failed."
//   "die"      "--On Loading", then it ends with exit code 9 and no result
//   "hang"     "--On Loading", then it waits (at most a minute) while the request block exists
#include <chrono>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/SharedBlock.h"
#include "platform/StdInput.h"
#include "record/MomeryMap.h"

int main() {
  TshareDataClass writerMap(WriterMapName);
  TshareDataClass requestMap(RequestMapName);
  writerMap.CreateNamedFileMapping();
  TSharedDataStr status;
  const auto say = [&](std::u16string TSharedDataStr::*field, const std::u16string& text) {
    ClearShareDataStr(status);
    status.*field = text;
    writerMap.WriteMapInfoStrVer(status);
  };
  say(&TSharedDataStr::ConvertStu, u"--On Loading");

  platform::TStdInputStream in;
  std::string job;
  char buffer[4096];
  for (int32_t n; (n = in.Read(buffer, sizeof buffer)) > 0;) job.append(buffer, n);
  if (job.rfind("die", 0) == 0) return 9;
  if (job.rfind("hang", 0) == 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (platform::TSharedBlock::Exists(RequestMapName) &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  const PSharedData request = GetShareRequest(requestMap);
  if (job.rfind("%!PS", 0) != 0 || !request) {
    say(&TSharedDataStr::ConvertResult, u"Convert Failed.");
    return 0;
  }
  say(&TSharedDataStr::ConvertStu, u"ge 1 of the job");
  const std::string pdf =
      "%PDF-1.4\n% a stand-in for " + std::to_string(job.size()) + " bytes of PostScript\n%%EOF\n";
  platform::TFile out = platform::TFile::CreateAlways(SlotText(request->DocDesPath));
  out.Write(pdf.data(), static_cast<int64_t>(pdf.size()));
  say(&TSharedDataStr::ConvertResult, u"Convert Completed.");
  return 0;
}
