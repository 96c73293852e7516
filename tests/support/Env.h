#pragma once
// Sets (or, with nullptr, removes) environment variables for as long as it lives.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Setting an empty value removes a variable on Windows; there a removal is the only use of it.
inline void SetEnvVar(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  value ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
}

class TEnvScope {
 public:
  TEnvScope(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      SetEnvVar(name, value);
    }
  }
  TEnvScope(TEnvScope&& other) noexcept : saved_(std::move(other.saved_)) { other.saved_.clear(); }
  TEnvScope(const TEnvScope&) = delete;
  ~TEnvScope() {
    for (const auto& [name, value] : saved_) {
      SetEnvVar(name.c_str(), value ? value->c_str() : nullptr);
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};
