#pragma once
// The PostScript-to-PDF converter: runs Ghostscript through the console command runner.
#include <memory>
#include <string>

#include "conversion/DosCommand.h"

inline const std::u16string DefaultGsSwitches =
    u"-sDEVICE=pdfwrite -dNOPAUSE -dBATCH -dSAFER -dQUIET -sOUTPUTFILE=";

class TPsToPDF : public TDosCommand {
 public:
  explicit TPsToPDF(void* AOwner = nullptr) : TDosCommand(AOwner) {}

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
};

// The one converter.
extern std::unique_ptr<TPsToPDF> PsToPdf;

// Ghostscript's command line: interpreter, switches, quoted output path, quoted input path.
std::u16string BuildGsCommandLine(const std::u16string& gsPath, const std::u16string& switches,
                                  const std::u16string& outPdf, const std::u16string& inPs);
// Paths that fit in one quoted argument: no quote inside, no separator at the end.
bool QuotablePath(const std::u16string& path);

// Converts with DefaultGsSwitches when `switches` is blank; reports nothing back.
void ConvertPsToPdf(const std::u16string& psPath, const std::u16string& pdfPath,
                    const std::u16string& switches);

void TPsToPdfUnitStartup();
void TPsToPdfUnitShutdown();
