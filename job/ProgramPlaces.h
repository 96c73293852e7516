#pragma once
// Where the settings file and the fixed PDF folder live. A copy in a folder it may write keeps
// both beside the program ("ZelPDFWriter.ini", "PDFOut"); an installed copy, whose folder takes
// no files, keeps them in the user's own folders, under the same names.
#include <string>

struct TProgramPlaces {
  std::u16string SettingsFile;
  // Ends with a path separator.
  std::u16string PdfOutFolder;
  // The installed layout: nobody sets these folders up by hand, so they are made when needed.
  bool InUserFolders = false;
};

struct TPlacesFacts {
  std::u16string ExeFolder;  // ends with a path separator
  bool ExeFolderWritable = false;
  // A settings file beside the program that may be rewritten (in place, where the folder
  // takes no new file) keeps the portable layout.
  bool SettingsBesideWritable = false;
  std::u16string ConfigFolder;  // the user's, ends with a path separator
  std::u16string HomeFolder;    // the user's, ends with a path separator
  char16_t Separator = u'/';
};

TProgramPlaces ChooseProgramPlaces(const TPlacesFacts& facts);

// The places of this process, decided once from the program's folder and the user's folders.
const TProgramPlaces& ProgramPlaces();

// Makes the folder that `file` is in when it lies in the user's folders and is missing.
void MakeUserFolderFor(const std::u16string& file);
