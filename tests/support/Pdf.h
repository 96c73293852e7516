#pragma once
#include <string>

// Page count of a PDF as pdfinfo reads it; -1 when it is no readable PDF.
int PdfPageCount(const std::string& path);
// The PDF's text as pdftotext extracts it.
std::string PdfText(const std::string& path);
