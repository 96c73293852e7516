// Test helper: holds a named shared block as another process would, until its standard input
// closes or it is killed. Usage: block-holder NAME [DESTINATION]
#include <unistd.h>
#include <cstdio>

#include "core/MomeryMap.h"
#include "platform/SharedBlock.h"
#include "platform/Utf.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  auto block = platform::TSharedBlock::CreateOrOpen(platform::FromUtf8(argv[1]));
  auto* rec = static_cast<PSharedData>(block->Data());
  if (argc > 2) PutSlotText(rec->DocDesPath, platform::FromUtf8(argv[2]));
  std::printf("ready\n");
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
