#pragma once
// The settings store: the main window's two choices in "ZelPDFWriter.ini", section "Settings";
// beside the program, or in the user's config folder for an installed copy (ProgramPlaces.h).
#include <string>

#include "job/MemIniFile.h"

class TSettings : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;

  int32_t FileOutPutIdx() const { return ReadInteger(u"Settings", u"SaveAsIdx", 0); }
  void SetFileOutPutIdx(int32_t v) { WriteInteger(u"Settings", u"SaveAsIdx", v); }
  int32_t PdfOutOpr() const { return ReadInteger(u"Settings", u"PdfOutOprIdx", 0); }
  void SetPdfOutOpr(int32_t v) { WriteInteger(u"Settings", u"PdfOutOprIdx", v); }
  std::u16string OutPutName() const { return ReadString(u"Settings", u"OutPutFile", u""); }
  void SetOutPutName(const std::u16string& v) { WriteString(u"Settings", u"OutPutFile", v); }

  void Save();
};

// "ZelPDFWriter.ini" beside the program, or in the user's config folder when the program's
// folder takes no files.
std::u16string SettingsFilePath();
