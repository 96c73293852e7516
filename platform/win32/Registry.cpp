/*
 * Reads the local machine's registry. LocalMachineRegistry hands out an IRegistry whose
 * OpenKeyReadOnly opens a key in the 32-bit view and wraps it in a TWinRegistryKey, which closes
 * the key when destroyed. A key lists its subkey names and reads string values. A key that cannot
 * be opened comes back as a null pointer, and a missing value as an empty string.
 */
#include "platform/Registry.h"

#include <vector>

#include "platform/Utf.h"
#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {
namespace {

class TWinRegistryKey : public IRegistryKey {
 public:
  explicit TWinRegistryKey(HKEY key) : key_(key) {}
  ~TWinRegistryKey() override { ::RegCloseKey(key_); }
  TWinRegistryKey(const TWinRegistryKey&) = delete;
  TWinRegistryKey& operator=(const TWinRegistryKey&) = delete;

  std::vector<std::u16string> SubKeyNames() const override {
    std::vector<std::u16string> names;
    wchar_t name[256];  // a key name has at most 255 characters
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      const LONG r = ::RegEnumKeyExW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr);
      // Any error, not only the end, stops the listing and keeps the names found so far.
      if (r != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS at the end
      names.push_back(win32::FromWide(name, length));
    }
    return names;
  }

  std::u16string ReadString(const std::u16string& valueName) const override {
    DWORD type = 0;
    DWORD size = 0;
    LONG r = ::RegQueryValueExW(key_, win32::Wide(valueName), nullptr, &type, nullptr, &size);
    if (r == ERROR_FILE_NOT_FOUND) return std::u16string();
    if (r != ERROR_SUCCESS) return std::u16string();
    // A non-string value of size zero reads as empty; any other non-string type throws.
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      if (size == 0) return std::u16string();
      throw ERegistryException("Invalid data type for '" + ToUtf8(valueName) + "'");
    }
    // One zeroed character beyond the reported size leaves room for a terminating NUL.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    r = ::RegQueryValueExW(key_, win32::Wide(valueName), nullptr, &type,
                           reinterpret_cast<BYTE*>(data.data()), &size);
    // The value may change between the two queries. A failure, such as the value having grown,
    // reads as empty.
    if (r != ERROR_SUCCESS) return std::u16string();
    // Stored text need not end with a NUL, and may hold several.
    std::size_t n = size / sizeof(wchar_t);
    while (n > 0 && data[n - 1] == L'\0') --n;
    return win32::FromWide(data.data(), n);
  }

 private:
  HKEY key_;
};

class TLocalMachine : public IRegistry {
 public:
  std::unique_ptr<IRegistryKey> OpenKeyReadOnly(const std::u16string& path) const override {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(path), 0, KEY_READ | KEY_WOW64_32KEY,
                        &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<TWinRegistryKey>(key);
  }
};

}  // namespace

std::unique_ptr<IRegistry> LocalMachineRegistry() {
  return std::make_unique<TLocalMachine>();
}

}  // namespace platform
