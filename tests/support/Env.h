#pragma once
// Sets (or, with nullptr, removes) environment variables for as long as it lives.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class TEnvScope {
 public:
  TEnvScope(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
  }
  TEnvScope(TEnvScope&& other) noexcept : saved_(std::move(other.saved_)) { other.saved_.clear(); }
  TEnvScope(const TEnvScope&) = delete;
  ~TEnvScope() {
    for (const auto& [name, value] : saved_) {
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};
