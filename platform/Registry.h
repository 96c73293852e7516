#pragma once
// The registry, read only: just what the search for installed programs needs.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A value that exists but is not text.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IRegistryKey {
 public:
  virtual ~IRegistryKey() = default;
  // The names of the subkeys, in the order the registry lists them.
  virtual std::vector<std::u16string> SubKeyNames() const = 0;
  // A text value; a missing value reads as empty text. Raises ERegistryException for a value that
  // is not empty and is stored as something other than text.
  virtual std::u16string ReadString(const std::u16string& valueName) const = 0;
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Opens a key below HKEY_LOCAL_MACHINE for reading (the view a 32-bit program sees); nothing
  // when it cannot be opened. Closing is releasing the result.
  virtual std::unique_ptr<IRegistryKey> OpenKeyReadOnly(const std::u16string& path) const = 0;
};

#ifdef _WIN32
// HKEY_LOCAL_MACHINE as a 32-bit program sees it (KEY_WOW64_32KEY), read only.
std::unique_ptr<IRegistry> LocalMachineRegistry();
#endif

}  // namespace platform
