/*
 * Decides once where the settings file and the PDF output folder go. ChooseProgramPlaces only
 * picks a layout from facts it is given; ProgramPlaces gathers those facts on its first call and
 * keeps the result in a function-local static, which MakeUserFolderFor also reads.
 */
#include "job/ProgramPlaces.h"

#include "platform/ExePath.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/UserFolders.h"

TProgramPlaces ChooseProgramPlaces(const TPlacesFacts& facts) {
  const std::u16string sep(1, facts.Separator);
  if (facts.ExeFolderWritable || facts.SettingsBesideWritable) {
    return {facts.ExeFolder + u"ZelPDFWriter.ini", facts.ExeFolder + u"PDFOut" + sep, false};
  }
  return {facts.ConfigFolder + u"ZELPdfWriter" + sep + u"ZelPDFWriter.ini",
          facts.HomeFolder + u"PDFOut" + sep, true};
}

const TProgramPlaces& ProgramPlaces() {
  static const TProgramPlaces places = [] {
    TPlacesFacts facts;
    facts.ExeFolder = platform::ExecutableFolder();
    facts.ExeFolderWritable = platform::MayWrite(facts.ExeFolder);
    // Asked only when the folder itself refuses new files, since a writable folder already picks
    // the portable layout.
    facts.SettingsBesideWritable =
        !facts.ExeFolderWritable && platform::MayWrite(facts.ExeFolder + u"ZelPDFWriter.ini");
    facts.Separator = platform::PathDelim;
    if (!facts.ExeFolderWritable && !facts.SettingsBesideWritable) {
      facts.ConfigFolder = platform::UserConfigFolder();
      facts.HomeFolder = platform::UserHomeFolder();
    }
    return ChooseProgramPlaces(facts);
  }();
  return places;
}

void MakeUserFolderFor(const std::u16string& file) {
  if (!ProgramPlaces().InUserFolders) return;
  // The folder part keeps its trailing separator; a name with no separator makes no folder.
  const std::size_t end = file.find_last_of(platform::PathSeparators);
  if (end != std::u16string::npos) platform::MakeFolders(file.substr(0, end + 1));
}
