// Spool throughput and peak memory, side by side with `cat > file` on the same data.
#include <cstdio>
#include <filesystem>

#include "bench/BenchSupport.h"

int main() {
  std::printf("%-8s %-22s %10s %10s %12s\n", "job", "spooler", "seconds", "MB/s", "peak RSS MiB");
  const auto tmp = std::filesystem::temp_directory_path() / "zel-spool-bench";
  std::filesystem::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  for (const int mb : {1, 64, 256}) {
    const std::size_t size = static_cast<std::size_t>(mb) << 20;
    const TMeasured ours = MeasureFed({BinFolder() + "spool-once"}, size);
    const TMeasured bare = MeasureFed({BinFolder() + "spool-once", "--no-gui"}, size);
    const TMeasured cat =
        MeasureFed({"sh", "-c", "cat > '" + (tmp / "cat.out").string() + "'"}, size);
    for (const auto& [name, m] :
         {std::pair{"intake dialog spool", ours}, std::pair{"unattended, no GUI", bare},
          std::pair{"cat > file", cat}}) {
      std::printf("%4d MB  %-22s %10.3f %10.1f %12.1f\n", mb, name, m.Seconds, mb / m.Seconds,
                  m.PeakKiB / 1024.0);
    }
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
