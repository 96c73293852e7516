// A job through zelpdf-client and ZELPdfWriter, unattended, against running Ghostscript directly
// on the same job: the extra time for a one-page job and the ratio for a large one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

int main(int argc, char** argv) {
  const auto tmp = std::filesystem::temp_directory_path() / "zel-e2e-bench";
  std::filesystem::create_directories(tmp);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("QT_QPA_PLATFORM");
  // The client's progress lines, which every run would print, are not figures.
  if (!std::freopen("/dev/null", "w", stderr)) return 1;
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1200;
  const std::string small = (tmp / "one-page.ps").string();
  const std::string big = (tmp / "big.ps").string();
  std::ofstream(small) << BigJob(1, 50);
  std::ofstream(big) << BigJob(pages, 3000);
  // Paired runs (Ghostscript, then the client, on the same job), medians.
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const int largeRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::printf("%-22s %12s %16s %12s\n", "job (paired runs)", "gs direct s", "zelpdf-client s",
              "difference");
  for (const auto& [name, job] : {std::pair{"one page", small}, std::pair{"large", big}}) {
    const bool onePage = std::string(name) == "one page";
    const int runs = onePage ? 21 : largeRuns;
    std::vector<double> direct, client;
    for (int i = 0; i < runs; ++i) {
      direct.push_back(Measure({"gs", "-sDEVICE=pdfwrite", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                "-dQUIET", "-sOUTPUTFILE=" + (tmp / "direct.pdf").string(), job})
                           .Seconds);
      const TMeasured m = Measure(
          {BinFolder() + "zelpdf-client", job, (tmp / "client.pdf").string()}, {}, "/dev/null");
      if (m.ExitCode != 0) std::printf("zelpdf-client failed with %d\n", m.ExitCode);
      client.push_back(m.Seconds);
    }
    const double d = median(direct), c = median(client);
    const std::string label =
        (onePage ? std::string("one page") : std::to_string(pages) + " pages") + " (" +
        std::to_string(runs) + ")";
    std::printf("%-22s %12.3f %16.3f %+8.3f s (%.3fx)\n", label.c_str(), d, c, c - d, c / d);
  }
  std::filesystem::remove_all(tmp);
  return 0;
}
