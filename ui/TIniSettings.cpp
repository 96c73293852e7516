#include "ui/TIniSettings.h"

#include "platform/ExePath.h"

std::unique_ptr<TSettings> IniSettings;

void TIniSettingsStartup() {
  IniSettings = std::make_unique<TSettings>(platform::ExecutableFolder() + u"ZelPDFWriter.ini");
}

void TIniSettingsShutdown() {
  // The store is released even when saving fails; the error still reaches the caller.
  struct TRelease {
    ~TRelease() { IniSettings.reset(); }
  } release;
  if (IniSettings) IniSettings->Save();
}
