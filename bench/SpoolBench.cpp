// Spool throughput and peak memory, side by side with `cat > file` on the same data.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

int main() {
  std::printf("%-8s %-22s %10s %10s %12s\n", "job", "spooler", "seconds", "MB/s", "peak RSS MiB");
  const auto tmp = std::filesystem::temp_directory_path() / "zel-spool-bench";
  std::filesystem::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // The spoolers' counts of bytes are not figures.
  if (!std::freopen("/dev/null", "w", stderr)) return 1;
  // What each spooler costs before and after its copy (start-up, for the dialog's Qt), measured on
  // an empty job and taken off its time, so that the rates compare the copies themselves.
  const std::vector<std::string> dialog{BinFolder() + "spool-once"};
  const std::vector<std::string> headless{BinFolder() + "spool-once", "--no-gui"};
  const std::vector<std::string> bare{BinFolder() + "spool-once", "--bare",
                                      (tmp / "bare.out").string()};
  const auto fixed = [](const std::vector<std::string>& argv) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) t.push_back(MeasureFed(argv, 0).Seconds);
    std::sort(t.begin(), t.end());
    return t[2];
  };
  const double fixedDialog = fixed(dialog), fixedHeadless = fixed(headless),
               fixedBare = fixed(bare);
  std::printf("fixed cost (empty job): dialog %.3f s, unattended %.3f s, bare loop %.3f s\n",
              fixedDialog, fixedHeadless, fixedBare);
  for (const int mb : {1, 64, 256}) {
    const std::size_t size = static_cast<std::size_t>(mb) << 20;
    const TMeasured ours = MeasureFed(dialog, size);
    const TMeasured plain = MeasureFed(headless, size);
    const TMeasured loop = MeasureFed(bare, size);
    const TMeasured cat =
        MeasureFed({"sh", "-c", "cat > '" + (tmp / "cat.out").string() + "'"}, size);
    for (const auto& [name, m] :
         {std::pair{"intake dialog spool", ours}, std::pair{"unattended, no GUI", plain},
          std::pair{"bare 1 KB loop", loop}, std::pair{"cat > file", cat}}) {
      std::printf("%4d MB  %-22s %10.3f %10.1f %12.1f\n", mb, name, m.Seconds, mb / m.Seconds,
                  m.PeakKiB / 1024.0);
    }
    const double copyLoop = loop.Seconds - fixedBare;
    std::printf(
        "%4d MB  copy speed (fixed cost taken off) against the bare loop: dialog %.2fx, "
        "unattended %.2fx\n",
        mb, copyLoop / (ours.Seconds - fixedDialog), copyLoop / (plain.Seconds - fixedHeadless));
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
