/*
 * Starts the block-holder helper with its standard input and output on pipes. The constructor
 * returns only after the helper writes its six-byte ready line. The helper keeps its hold until
 * its standard input reaches end of file, which Release causes before waiting for the helper to
 * exit.
 */
#include "tests/support/BlockHolder.h"

#include "platform/Utf.h"
#include "tests/support/Run.h"

THolder::THolder(const std::u16string& name, const std::string& destination)
    : THolder(std::vector<std::string>{platform::ToUtf8(name), destination}) {}

THolder::THolder(const std::vector<std::string>& arguments) {
  auto out = platform::TPipe::Create();
  in_ = platform::TPipe::Create();
  platform::TChildProcess::TStdio io{
      in_.ReadEnd.Get(), out.WriteEnd.Get(), platform::kNoHandle, {}};
  std::vector<std::string> argv{BinPath("block-holder")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  child_.emplace(platform::TChildProcess::Start(argv, io));
  // The parent's copies of the child's pipe ends are closed so that end of file can arrive: the
  // helper sees it once in_.WriteEnd is reset.
  in_.ReadEnd.Reset();
  out.WriteEnd.Reset();
  char ready[6] = {};
  platform::PipeRead(out.ReadEnd, ready, 6);  // "ready\n" once the block is held
}

int THolder::Release() {
  in_.WriteEnd.Reset();
  return child_->Wait();
}

void THolder::Kill() {
  child_->Terminate();
  child_->Wait();
}

THolder::~THolder() {
  if (!child_->ExitCode()) Kill();
}
