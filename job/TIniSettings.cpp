#include "job/TIniSettings.h"

#include "platform/ExePath.h"

std::u16string SettingsFilePath() {
  return platform::ExecutableFolder() + u"ZelPDFWriter.ini";
}
