// Test helper: prints where the locator finds Ghostscript for a program in this folder.
#include <cstdio>

#include "job/GetGsExePath.h"
#include "platform/Utf.h"

int main() {
  TGsLocator locator;
  std::fputs(platform::ToUtf8(locator.GetGsExePath()).c_str(), stdout);
  return 0;
}
