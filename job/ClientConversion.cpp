/*
 * Picks the client's result text and does the clean-up once a conversion is no longer followed,
 * using the converter's run state, its exit code and the destination's stamp taken before and
 * after Ghostscript.
 */
#include "job/ClientConversion.h"

#include <optional>

#include "job/PipThreadUnit.h"
#include "platform/Files.h"

bool ConversionUnderWay(const TPsToPDF& converter) {
  return converter.State() == TRunState::Running;
}

std::u16string FinishClientConversion(TPsToPDF& converter, const std::u16string& psPath,
                                      const std::u16string& destination,
                                      const platform::TFileStamp& before) {
  const TRunState state = converter.State();
  if (state == TRunState::Ended) {
    // The worker records the exit code together with the end.
    const std::optional<int> exitCode = converter.ExitCode();
    const platform::TFileStamp after = platform::FileStampOf(destination);
    // A nonzero exit with the destination missing or unchanged deletes nothing. Only a file that
    // Ghostscript made or altered is removed.
    if (exitCode && *exitCode != 0 && after.Exists && after != before) {
      platform::DeleteFile(destination);
    }
  }
  if (state != TRunState::Running) DeleteSpoolFile(psPath);
  return state == TRunState::Ended || state == TRunState::Running ? ConvertCompletedText
                                                                  : ConvertFailedText;
}
