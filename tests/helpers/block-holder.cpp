// Test helper: holds a named shared block as another process would, until its standard input
// closes or it is killed; or shows what a held block says.
//   block-holder NAME [DESTINATION]   hold (create or join), "ready" once held
//   block-holder --show NAME          print the block's fields; exit 1 when it is absent
//   block-holder --lock NAME          hold the named lock instead, "ready" once held
//   block-holder --probe NAME         ask whether the block exists, over and over, until standard
//                                     input closes; exit 1 if it ever did
#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/NamedLock.h"
#include "platform/SharedBlock.h"
#include "platform/StdInput.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/HelperMain.h"

namespace {

void WaitForEndOfInput() {
  platform::TStdInputStream in;
  char c;
  while (in.Read(&c, 1) > 0) {
  }
}

void SayReady() {
  std::printf("ready\n");
  std::fflush(stdout);
}

int Show(const std::u16string& name) {
  const auto block = platform::TSharedBlock::OpenExisting(name);
  if (!block) return 1;
  const auto* rec = static_cast<const TSharedData*>(block->Data());
  std::printf("opened %d id %d\n", rec->Opened, static_cast<int>(rec->id));
  std::printf("source %s\n", platform::ToUtf8(SlotText(rec->DocSrcPath)).c_str());
  std::printf("destination %s\n", platform::ToUtf8(SlotText(rec->DocDesPath)).c_str());
  std::printf("result %s\n", platform::ToUtf8(SlotText(rec->ConvertResult)).c_str());
  std::printf("progress %s\n", platform::ToUtf8(SlotText(rec->ConvertStu)).c_str());
  return 0;
}

// Probes on a thread of their own, so they go on while the main thread waits for the end of input.
int Probe(const std::u16string& name) {
  std::atomic<bool> done{false}, seen{false};
  std::thread prober([&] {
    while (!done) {
      if (platform::TSharedBlock::Exists(name)) seen = true;
    }
  });
  SayReady();
  WaitForEndOfInput();
  done = true;
  prober.join();
  return seen ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  BinaryStdio();
  const std::vector<std::string> args = Utf8Args(argc, argv);
  if (args.size() == 3 && args[1] == "--show") return Show(platform::FromUtf8(args[2]));
  if (args.size() == 3 && args[1] == "--probe") return Probe(platform::FromUtf8(args[2]));
  if (args.size() == 3 && args[1] == "--lock") {
    const platform::TNamedLock lock(platform::FromUtf8(args[2]));
    SayReady();
    WaitForEndOfInput();
    return 0;
  }
  if (args.size() < 2) return 2;
  auto block = platform::TSharedBlock::CreateOrOpen(platform::FromUtf8(args[1]));
  auto* rec = static_cast<PSharedData>(block->Data());
  if (args.size() > 2) PutSlotText(rec->DocDesPath, platform::FromUtf8(args[2]));
  SayReady();
  WaitForEndOfInput();
  return 0;
}
