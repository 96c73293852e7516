/*
 * Brings the modules up in a fixed order. Each shut-down step is wrapped, so every step runs and
 * the text of each failure is collected.
 */
#include "core/Modules.h"

#include <exception>
#include <functional>

#include "conversion/GetGsExePath.h"
#include "conversion/TPsToPdfUnit.h"
#include "core/MomeryMap.h"
#include "core/ProgramBody.h"
#include "platform/qt/PngImage.h"
#include "ui/TIniSettings.h"

void ModulesStartup() {
  MomeryMapStartup();
  GetGsExePathStartup();
  TPsToPdfUnitStartup();
  PngImageStartup();
  TIniSettingsStartup();
}

std::vector<std::string> ModulesShutdown() {
  // The start-up order reversed, with the program body's variables released first.
  const std::vector<std::function<void()>> steps = {
      ReleaseProgramBodyVariables, TIniSettingsShutdown, PngImageShutdown,
      TPsToPdfUnitShutdown,        GetGsExePathShutdown, MomeryMapShutdown,
  };
  std::vector<std::string> errors;
  for (const auto& step : steps) {
    try {
      step();
    } catch (const std::exception& e) {
      errors.emplace_back(e.what());
    } catch (...) {
      errors.emplace_back("Unknown error");
    }
  }
  return errors;
}
