#include "conversion/TPsToPdfUnit.h"

#include "conversion/GetGsExePath.h"
#include "core/Blank.h"
#include "platform/Gui.h"
#include "platform/Utf.h"

std::unique_ptr<TPsToPDF> PsToPdf;

namespace {

class ENoGhostscript : public std::runtime_error {
 public:
  ENoGhostscript() : std::runtime_error("Ghostscript was not found") {}
};

// Ghostscript reads "%" in an output name as a format (and "%pipe%" as a command to run); doubling
// it makes the name mean exactly the file it spells.
std::u16string LiteralOutputName(const std::u16string& path) {
  std::u16string out;
  for (const char16_t c : path) {
    out += c;
    if (c == u'%') out += u'%';
  }
  return out;
}

}  // namespace

bool QuotablePath(const std::u16string& path) {
  return path.find(u'"') == std::u16string::npos && !path.empty() && path.back() != u'\\' &&
         path.back() != u'/';
}

std::u16string BuildGsCommandLine(const std::u16string& gsPath, const std::u16string& switches,
                                  const std::u16string& outPdf, const std::u16string& inPs) {
  return u"\"" + gsPath + u"\" " + switches + u"\"" + LiteralOutputName(outPdf) + u"\" \"" + inPs +
         u"\"";
}

bool TPsToPDF::Convert(const std::u16string& InPs, const std::u16string& OutPdf,
                       const std::u16string& CanShu) {
  FailureText.clear();
  try {
    const std::u16string gs = GetGsExePath();
    OutPDFFile = OutPdf;
    if (IsBlank(InPs) || IsBlank(OutPdf)) return false;
    if (!QuotablePath(InPs) || !QuotablePath(OutPdf)) return false;
    // Starting with no interpreter could only fail later, unseen: say so now.
    if (gs.empty()) throw ENoGhostscript();
    CommandLine = BuildGsCommandLine(gs, CanShu, OutPdf, InPs);
    Execute();
    return true;
  } catch (const std::exception& e) {
    FailureText = platform::FromUtf8(e.what());
  } catch (...) {
    FailureText = u"Unknown error";
  }
  platform::ShowMessage(u"Convert PDF Failed");
  return false;
}

void ConvertPsToPdf(const std::u16string& psPath, const std::u16string& pdfPath,
                    const std::u16string& switches) {
  try {
    PsToPdf->Convert(psPath, pdfPath, IsBlank(switches) ? DefaultGsSwitches : switches);
  } catch (...) {
    platform::ShowMessage(u"Convert PDF Failed");
  }
}

void TPsToPdfUnitStartup() {
  PsToPdf = std::make_unique<TPsToPDF>();
}

void TPsToPdfUnitShutdown() {
  // The variable is cleared before the object goes, so nothing reaches a half-destroyed converter.
  std::unique_ptr<TPsToPDF> converter = std::move(PsToPdf);
  converter.reset();
}
