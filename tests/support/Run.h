#pragma once
// Runs a real program with bytes on its standard input and collects its output.
#include <optional>
#include <string>
#include <vector>

struct TRunResult {
  int ExitCode = -1;
  std::string Out;  // standard output
  std::string Err;  // standard error
};

// Runs argv with `input` on standard input (closed after it), waits for the end.
TRunResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {});

// Path of a program built into the build's bin folder.
std::string BinPath(const std::string& name);

// A fresh folder under the system's temporary folder, removed with its contents at destruction.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
// The spool files (".ps") in a temporary folder.
std::vector<std::string> SpoolFilesIn(const std::string& folder);
// What jobs left in a temporary folder: spool files and the reservations of their numbers
// ("~~<hex>.ps", "~~<hex>.tmp").
std::vector<std::string> JobFilesIn(const std::string& folder);
void WriteFileBytes(const std::string& path, const std::string& bytes);
