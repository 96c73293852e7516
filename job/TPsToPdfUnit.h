#pragma once
// The PostScript-to-PDF converter: runs Ghostscript through the console command runner.
#include <functional>
#include <string>
#include <vector>

#include "job/DosCommand.h"
#include "job/GetGsExePath.h"

inline const std::u16string DefaultGsSwitches =
    u"-sDEVICE=pdfwrite -dNOPAUSE -dBATCH -dSAFER -dQUIET -sOUTPUTFILE=";

// How the job layer shows a short message to the user. The program hands it the GUI's message box;
// left unset, the text goes to standard error.
using TShowMessage = std::function<void(const std::u16string& text)>;
void ShowJobMessage(const TShowMessage& show, const std::u16string& text);

class TPsToPDF : public TDosCommand {
 public:
  // Finds Ghostscript through `locator` on every conversion; the locator outlives the converter.
  explicit TPsToPDF(TGsLocator& locator, void* AOwner = nullptr)
      : TDosCommand(AOwner), locator_(locator) {}

  // Starts Ghostscript on InPs, writing OutPdf with the switch text CanShu. True once Ghostscript
  // has been handed to the runner; errors are shown as "Convert PDF Failed" and give false.
  bool Convert(const std::u16string& InPs, const std::u16string& OutPdf,
               const std::u16string& CanShu);
  // Marks the run as cancelled by the user; Ghostscript goes on.
  void StopConvert() { StopedByUser = true; }

  std::atomic<bool> StopedByUser{false};
  // Why the latest Convert could not start Ghostscript; empty when it started or was only refused.
  std::u16string FailureText;
  std::u16string InPutPsFile;
  std::u16string OutPDFFile;
  std::u16string CanShu;
  TShowMessage ShowMessage;

 private:
  TGsLocator& locator_;
};

// Ghostscript's command line: interpreter, switches, quoted output path, quoted input path.
std::u16string BuildGsCommandLine(const std::u16string& gsPath, const std::u16string& switches,
                                  const std::u16string& outPdf, const std::u16string& inPs);
// The same command as the arguments the command line stands for, made without a command line:
// the switch text split as the Windows runtime splits it, the output path joined to the last switch
// (unless the switches end with a blank), the input path last.
std::vector<std::u16string> BuildGsArguments(const std::u16string& gsPath,
                                             const std::u16string& switches,
                                             const std::u16string& outPdf,
                                             const std::u16string& inPs);
// Paths that fit in one quoted argument: no quote inside, no separator at the end.
bool QuotablePath(const std::u16string& path);

// Converts with DefaultGsSwitches when `switches` is blank; reports nothing back.
void ConvertPsToPdf(TPsToPDF& PsToPdf, const std::u16string& psPath, const std::u16string& pdfPath,
                    const std::u16string& switches);
