#pragma once
// The spool reader: copies the print job from standard input, byte for byte, into a new temporary
// ".ps" file on the calling thread. It needs no GUI: a front end that must stay alive during the
// copy (the intake dialog) does its work in OnProgress, after every block.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// A temporary file name ending in `Extension` that names no existing file. The empty ".tmp" file
// that reserves its number stays until DeleteSpoolFile removes it with the spool file.
std::u16string MakeTempFileName(const std::u16string& Extension);

// Removes a spool file and the reservation of its number ("~~<hex>.tmp" beside it), so that a
// finished job leaves nothing in the temporary folder. Anything else is left alone.
void DeleteSpoolFile(const std::u16string& PsPath) noexcept;

class TPipReadThread {
 public:
  TPipReadThread() = default;
  // Runs the whole copy; an error creating the spool file passes through.
  void Execute();
  std::u16string GetPsPath() const { return PsPath; }
  int64_t ReadedSize() const { return ReadedBytes; }
  // The copy ends after the block that follows this call. Safe from any thread.
  void StopPrinter() { IsStopBuyUser = true; }
  // Why the input failed before its end; empty when the copy met the end of the job (or a stop).
  std::u16string ExceptionMessage() const { return fExceptionMessage; }
  // The copy ended on a failed read: the spool file does not hold the whole job.
  bool ReadFailed() const { return !fExceptionMessage.empty(); }

  // Runs after every block, once the stop request has been looked at, on the copying thread.
  std::function<void()> OnProgress;

  // Always empty after a copy: the title is read from the spool file later.
  std::string PsTitle;

 protected:
  std::u16string PsPath;
  std::atomic<bool> IsStopBuyUser{false};
  // Job bytes spooled so far by the latest copy.
  int64_t ReadedBytes = 0;

 private:
  void ReadPipeToFile();
  std::u16string fExceptionMessage;
};
