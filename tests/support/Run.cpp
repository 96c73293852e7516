/*
 * RunProgram connects three pipes to the child and reads its output until end of file before it
 * waits for the exit code. TTempDir makes a randomly named folder and removes it at destruction.
 * The file helpers read and write bytes without any text translation.
 */
#include "tests/support/Run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/ExePath.h"
#include "platform/Process.h"
#include "platform/Utf.h"

namespace {

std::string Drain(const platform::THandle& from) {
  std::string all;
  char buffer[65536];
  int64_t n;
  while ((n = platform::PipeRead(from, buffer, sizeof buffer)) > 0) all.append(buffer, n);
  return all;
}

}  // namespace

TRunResult RunProgram(const std::vector<std::string>& argv, const std::string& input) {
  platform::TPipe in = platform::TPipe::Create();
  platform::TPipe out = platform::TPipe::Create();
  platform::TPipe err = platform::TPipe::Create();
  platform::TChildProcess::TStdio io{in.ReadEnd.Get(), out.WriteEnd.Get(), err.WriteEnd.Get(), {}};
  auto child = platform::TChildProcess::Start(argv, io);
  // The parent closes its copies of the child's ends. Otherwise the pipes would never report end
  // of file, because the parent would still hold a writer.
  in.ReadEnd.Reset();
  out.WriteEnd.Reset();
  err.WriteEnd.Reset();
  // Input is written on its own thread, so a child that writes a full pipe before it reads all its
  // input cannot deadlock the run.
  std::thread writer([&] {
    platform::PipeWrite(in.WriteEnd, input.data(), static_cast<int64_t>(input.size()));
    in.WriteEnd.Reset();
  });
  std::string errText;
  // Standard error is drained in parallel with standard output for the same reason: either pipe
  // could fill while the other is read.
  std::thread errReader([&] { errText = Drain(err.ReadEnd); });
  TRunResult r;
  r.Out = Drain(out.ReadEnd);
  writer.join();
  errReader.join();
  r.Err = errText;
  // The exit code is collected only after both outputs have reached end of file.
  r.ExitCode = child.Wait();
  return r;
}

std::string BinPath(const std::string& name) {
  return platform::ToUtf8(platform::ExecutableFolder()) + name;
}

TTempDir::TTempDir() {
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    char name[32];
    // Eight random hex digits, e.g. "zeltest.1a2b3c4d"; a name that exists already leads to
    // another try.
    std::snprintf(name, sizeof name, "zeltest.%08x", random());
    const auto path = std::filesystem::temp_directory_path() / name;
    // create_directory is false for a folder that exists: someone else's, never reused.
    std::error_code ec;
    if (std::filesystem::create_directory(path, ec)) {
      path_ = path.string();
      return;
    }
  }
  // After 100 names that all failed to be created, the constructor gives up.
  throw std::runtime_error("cannot make a temporary folder");
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // Removal errors are ignored, so that a destructor never throws.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> JobFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    // rfind with position 0 tests whether the file name begins with "~~".
    if (e.path().filename().string().rfind("~~", 0) == 0) files.push_back(e.path().string());
  }
  return files;
}

std::vector<std::string> SpoolFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() == ".ps") files.push_back(e.path().string());
  }
  return files;
}
