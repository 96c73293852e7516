#pragma once
#include <optional>
#include <string>

namespace platform {

// The full path of an executable file called `name` in a folder of the executable search path.
std::optional<std::u16string> FindOnSearchPath(const std::u16string& name);

}  // namespace platform
