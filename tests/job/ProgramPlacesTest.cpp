/*
 * Tests ChooseProgramPlaces, which turns TPlacesFacts about the program's folder and the user's
 * folders into a settings file path, a PDF output folder and a flag saying whether the user's
 * folders were chosen.
 */
#include <gtest/gtest.h>

#include "job/ProgramPlaces.h"

namespace {

// Files stay beside the program when either its folder or the settings file there is writable.
// Otherwise settings go under ConfigFolder/ZELPdfWriter/ and output under HomeFolder/PDFOut/.
TEST(ProgramPlaces, AnInstalledCopyKeepsItsFilesInTheUsersFolders) {
  struct Case {
    const char* what;
    bool folderWritable, settingsWritable;
    const char16_t* settings;
    const char16_t* pdfOut;
    bool inUserFolders;
  } cases[] = {
      {"a copy in a folder of its own", true, false, u"/opt/zel/ZelPDFWriter.ini",
       u"/opt/zel/PDFOut/", false},
      {"a folder that takes no new file, but a writable settings file in it", false, true,
       u"/opt/zel/ZelPDFWriter.ini", u"/opt/zel/PDFOut/", false},
      {"installed: nothing beside the program may be written", false, false,
       u"/home/ann/.config/ZELPdfWriter/ZelPDFWriter.ini", u"/home/ann/PDFOut/", true},
  };
  for (const auto& c : cases) {
    TPlacesFacts facts;
    facts.ExeFolder = u"/opt/zel/";
    facts.ExeFolderWritable = c.folderWritable;
    facts.SettingsBesideWritable = c.settingsWritable;
    facts.ConfigFolder = u"/home/ann/.config/";
    facts.HomeFolder = u"/home/ann/";
    const TProgramPlaces places = ChooseProgramPlaces(facts);
    EXPECT_EQ(places.SettingsFile, c.settings) << c.what;
    EXPECT_EQ(places.PdfOutFolder, c.pdfOut) << c.what;
    EXPECT_EQ(places.InUserFolders, c.inUserFolders) << c.what;
  }
}

// With the writable flags left unset the user's folders are chosen, and the appended parts are
// joined with the given backslash.
TEST(ProgramPlaces, WindowsNamesTakeItsSeparator) {
  TPlacesFacts facts;
  facts.ExeFolder = u"C:\\Program Files\\ZEL\\";
  facts.ConfigFolder = u"C:\\Users\\ann\\AppData\\Roaming\\";
  facts.HomeFolder = u"C:\\Users\\ann\\";
  facts.Separator = u'\\';
  const TProgramPlaces places = ChooseProgramPlaces(facts);
  EXPECT_EQ(places.SettingsFile,
            u"C:\\Users\\ann\\AppData\\Roaming\\ZELPdfWriter\\ZelPDFWriter.ini");
  EXPECT_EQ(places.PdfOutFolder, u"C:\\Users\\ann\\PDFOut\\");
}

}  // namespace
