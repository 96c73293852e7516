/*
 * Saving makes a missing user settings folder before rewriting the file.
 */
#include "job/TIniSettings.h"

#include "job/ProgramPlaces.h"

void TSettings::Save() {
  MakeUserFolderFor(FileName());
  UpdateFile();
}

std::u16string SettingsFilePath() {
  return ProgramPlaces().SettingsFile;
}
