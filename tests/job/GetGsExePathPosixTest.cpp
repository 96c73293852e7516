// The locator on POSIX: gs/gs with gs/libgs.so beside the program, else gs on the search path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "job/GetGsExePath.h"
#include "tests/support/Run.h"

namespace {

// The locator in a program of its own, copied into a folder of the test's making.
std::string Locate(const TTempDir& dir, const std::string& path) {
  const std::string probe = dir / "gs-locate";
  std::filesystem::copy_file(BinPath("gs-locate"), probe);
  const char* saved = std::getenv("PATH");
  const std::string keep = saved ? saved : "";
  ::setenv("PATH", path.c_str(), 1);
  const TRunResult r = RunProgram({probe});
  ::setenv("PATH", keep.c_str(), 1);
  return r.Out;
}

TEST(GetGsExePath, PrivateCopyBesideTheProgramComesFirst) {
  TTempDir installed;
  WriteFileBytes(installed / "gs", "#!/bin/sh\n");
  ::chmod((installed / "gs").c_str(), 0755);
  {
    TTempDir dir;
    std::filesystem::create_directory(dir / "gs");
    WriteFileBytes(dir / "gs/gs", "");
    WriteFileBytes(dir / "gs/libgs.so", "");
    EXPECT_EQ(Locate(dir, installed.Path()), dir / "gs/gs");
  }
  {
    TTempDir dir;  // the interpreter without its library: nothing, installed copy or not
    std::filesystem::create_directory(dir / "gs");
    WriteFileBytes(dir / "gs/gs", "");
    EXPECT_EQ(Locate(dir, installed.Path()), "");
  }
  {
    TTempDir dir;  // no private copy: the one on the search path
    EXPECT_EQ(Locate(dir, "/nonexistent:" + installed.Path()), installed / "gs");
    TTempDir none;
    EXPECT_EQ(Locate(none, "/nonexistent"), "");
  }
}

}  // namespace
