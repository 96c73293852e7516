// A job through zelpdf-client and ZELPdfWriter, unattended, against running Ghostscript directly
// on the same job: the extra time for a one-page job and the ratio for a large one.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/BenchSupport.h"

int main(int argc, char** argv) {
  const auto tmp = std::filesystem::temp_directory_path() / "zel-e2e-bench";
  std::filesystem::create_directories(tmp);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1200;
  const std::string small = (tmp / "one-page.ps").string();
  const std::string big = (tmp / "big.ps").string();
  std::ofstream(small) << BigJob(1, 50);
  std::ofstream(big) << BigJob(pages, 3000);
  std::printf("%-14s %12s %16s %12s\n", "job", "gs direct s", "zelpdf-client s", "difference");
  for (const auto& [name, job] : {std::pair{"one page", small}, std::pair{"large", big}}) {
    const int runs = std::string(name) == "one page" ? 5 : 1;
    double direct = 0, client = 0;
    for (int i = 0; i < runs; ++i) {
      direct += Measure({"gs", "-sDEVICE=pdfwrite", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET",
                         "-sOUTPUTFILE=" + (tmp / "direct.pdf").string(), job})
                    .Seconds;
      const TMeasured m = Measure(
          {BinFolder() + "zelpdf-client", job, (tmp / "client.pdf").string()}, {}, "/dev/null");
      if (m.ExitCode != 0) std::printf("zelpdf-client failed with %d\n", m.ExitCode);
      client += m.Seconds;
    }
    direct /= runs;
    client /= runs;
    std::printf("%-14s %12.3f %16.3f %+8.3f s (%+.1f %%)\n", name, direct, client, client - direct,
                100.0 * (client - direct) / direct);
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
