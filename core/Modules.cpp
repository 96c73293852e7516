#include "core/Modules.h"

#include <exception>
#include <functional>

#include "core/MomeryMap.h"

void ModulesStartup() {
  MomeryMapStartup();
}

std::vector<std::string> ModulesShutdown() {
  const std::vector<std::function<void()>> steps = {
      MomeryMapShutdown,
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
