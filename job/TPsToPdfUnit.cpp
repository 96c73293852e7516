#include "job/TPsToPdfUnit.h"

#include <cstdio>

#include "platform/CommandLine.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "record/Blank.h"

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

void ShowJobMessage(const TShowMessage& show, const std::u16string& text) {
  if (show) {
    show(text);
  } else {
    std::fprintf(stderr, "ZELPdfWriter: %s\n", platform::ToUtf8(text).c_str());
  }
}

bool QuotablePath(const std::u16string& path) {
  return path.find(u'"') == std::u16string::npos && !path.empty() && path.back() != u'\\' &&
         path.back() != u'/';
}

std::u16string BuildGsCommandLine(const std::u16string& gsPath, const std::u16string& switches,
                                  const std::u16string& outPdf, const std::u16string& inPs) {
  return u"\"" + gsPath + u"\" " + switches + u"\"" + LiteralOutputName(outPdf) + u"\" \"" + inPs +
         u"\"";
}

std::vector<std::u16string> BuildGsArguments(const std::u16string& gsPath,
                                             const std::u16string& switches,
                                             const std::u16string& outPdf,
                                             const std::u16string& inPs) {
  std::vector<std::u16string> args{gsPath};
  // Splitting a line made of the switches alone gives them as the whole command line would; the
  // placeholder in front stands for the program name, whose rules differ.
  const std::vector<std::u16string> split = platform::SplitCommandLine(u"gs " + switches);
  args.insert(args.end(), split.begin() + 1, split.end());
  const std::u16string out = LiteralOutputName(outPdf);
  const bool joined = !switches.empty() && switches.back() != u' ' && switches.back() != u'\t';
  if (joined && args.size() > 1) {
    args.back() += out;
  } else {
    args.push_back(out);
  }
  args.push_back(inPs);
  return args;
}

bool TPsToPDF::Convert(const std::u16string& InPs, const std::u16string& OutPdf,
                       const std::u16string& CanShu) {
  FailureText.clear();
  try {
    const std::u16string gs = locator_.GetGsExePath();
    OutPDFFile = OutPdf;
    if (IsBlank(InPs) || IsBlank(OutPdf)) return false;
    if (!QuotablePath(InPs) || !QuotablePath(OutPdf)) return false;
    // Starting with no interpreter could only fail later, unseen: say so now.
    if (gs.empty()) throw ENoGhostscript();
    CommandLine = BuildGsCommandLine(gs, CanShu, OutPdf, InPs);
    // Ghostscript drops the bytes of an argument that are no UTF-8: a path holding any (a POSIX
    // name is bytes) reaches it as a file opened here, named by a path it can read.
    PassedFiles.clear();
    const auto passed = [this](const std::u16string& path, bool output) {
      if (!platform::HoldsBytesThatAreNoText(path)) return path;
      auto file = std::make_shared<platform::TFile>(
          output ? platform::TFile::OpenForChildToWrite(path) : platform::TFile::OpenRead(path));
      if (file->PathForChild().empty()) return path;
      PassedFiles.push_back(file);
      return file->PathForChild();
    };
    Arguments = BuildGsArguments(gs, CanShu, passed(OutPdf, true), passed(InPs, false));
    Execute();
    return true;
  } catch (const std::exception& e) {
    FailureText = platform::FromUtf8(e.what());
  } catch (...) {
    FailureText = u"Unknown error";
  }
  ShowJobMessage(ShowMessage, u"Convert PDF Failed");
  return false;
}

void ConvertPsToPdf(TPsToPDF& PsToPdf, const std::u16string& psPath, const std::u16string& pdfPath,
                    const std::u16string& switches) {
  try {
    PsToPdf.Convert(psPath, pdfPath, IsBlank(switches) ? DefaultGsSwitches : switches);
  } catch (...) {
    ShowJobMessage(PsToPdf.ShowMessage, u"Convert PDF Failed");
  }
}
