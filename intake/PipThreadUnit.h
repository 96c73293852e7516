#pragma once
// The spool reader: copies the print job from standard input, byte for byte, into a new temporary
// ".ps" file on the calling (GUI) thread, pumping GUI messages after every block.
#include <cstdint>
#include <string>

// Job bytes spooled so far by the latest copy.
extern int64_t ReadedBytes;

// A temporary file name ending in `Extension` that names no existing file.
std::u16string MakeTempFileName(const std::u16string& Extension);

class TPipReadThread {
 public:
  TPipReadThread() = default;
  // Runs the whole copy; an error creating the spool file passes through.
  void Execute();
  std::u16string GetPsPath() const { return PsPath; }
  int64_t ReadedSize() const { return ReadedBytes; }
  // The copy ends after the block that follows this call.
  void StopPrinter() { IsStopBuyUser = true; }
  std::u16string ExceptionMessage() const { return fExceptionMessage; }

  // Always empty after a copy: the title is read from the spool file later.
  std::string PsTitle;

 protected:
  std::u16string PsPath;
  bool IsStopBuyUser = false;

 private:
  void ReadPipeToFile();
  std::u16string fExceptionMessage;
};
