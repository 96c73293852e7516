// Test helper: prints where the locator finds Ghostscript for a program in this folder.
#include <cstdio>

#include "conversion/GetGsExePath.h"
#include "platform/Utf.h"

int main() {
  std::fputs(platform::ToUtf8(GetGsExePath()).c_str(), stdout);
  return 0;
}
