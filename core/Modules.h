#pragma once
// The program's own modules, brought up in a fixed order and shut down in the reverse one.
#include <string>
#include <vector>

void ModulesStartup();
// Runs every shut-down step even when one fails; returns the texts of the errors met.
std::vector<std::string> ModulesShutdown();
