/*
 * Runs the spool reader on the calling thread and turns its outcome into a verdict, showing any
 * error through the given sink.
 */
#include "job/ReceiveJob.h"

#include <exception>

#include "job/PipThreadUnit.h"
#include "platform/Utf.h"

bool JobReceived(int64_t bytes, bool readFailed) {
  return !readFailed && bytes > 20;
}

bool ReceivePrintJob(std::u16string& PsPath, const TShowMessage& show) {
  TPipReadThread reader;
  try {
    reader.Execute();
  } catch (const std::exception& e) {
    // The caller gets an empty path whenever the reader throws.
    PsPath.clear();
    ShowJobMessage(show, platform::FromUtf8(e.what()));
    return false;
  }
  PsPath = reader.GetPsPath();
  if (reader.ReadFailed()) ShowJobMessage(show, reader.ExceptionMessage());
  return JobReceived(reader.ReadedSize(), reader.ReadFailed());
}
