#pragma once
// Another process holding a named block, as a client does, or a named lock (the block-holder
// helper).
#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"

class THolder {
 public:
  // Returns once the helper holds the block, with `destination` in its destination slot.
  THolder(const std::u16string& name, const std::string& destination);
  // Returns once the helper holds what its arguments ask for (the block-holder helper's usage).
  explicit THolder(const std::vector<std::string>& arguments);
  ~THolder();
  // Lets the helper end normally, closing its hold; its exit code.
  int Release();
  // Kills the helper.
  void Kill();

 private:
  platform::TPipe in_;
  std::optional<platform::TChildProcess> child_;
};
