/*
 * Runs pdfinfo and pdftotext as child processes. A failed run, or output with no "Pages:" line,
 * gives -1.
 */
#include "tests/support/Pdf.h"

#include <regex>

#include "tests/support/Run.h"

int PdfPageCount(const std::string& path) {
  const TRunResult r = RunProgram({"pdfinfo", path});
  std::smatch m;
  static const std::regex pages(R"(Pages:\s+(\d+))");
  if (r.ExitCode != 0 || !std::regex_search(r.Out, m, pages)) return -1;
  return std::stoi(m[1]);
}

std::string PdfText(const std::string& path) {
  return RunProgram({"pdftotext", path, "-"}).Out;
}
