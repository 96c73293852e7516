// What the runner costs: the wall time of a long Ghostscript run through PsToPdf against running
// the same command directly, and the CPU its polling takes while a silent child runs.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/BenchSupport.h"
#include "job/DosCommand.h"
#include "job/TPsToPdfUnit.h"
#include "platform/Utf.h"

namespace {

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const auto tmp = std::filesystem::temp_directory_path() / "zel-runner-bench";
  std::filesystem::create_directories(tmp);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1200;
  const std::string job = (tmp / "big.ps").string();
  std::ofstream(job) << BigJob(pages, 3000);

  // Direct run of the same command Ghostscript gets from the converter.
  const TMeasured direct =
      Measure({"gs", "-sDEVICE=pdfwrite", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET",
               "-sOUTPUTFILE=" + (tmp / "direct.pdf").string(), job});

  // No GUI: the runner needs no event loop.
  TGsLocator locator;
  TPsToPDF PsToPdf(locator);
  const auto start = std::chrono::steady_clock::now();
  PsToPdf.Convert(platform::FromUtf8(job), platform::FromUtf8((tmp / "runner.pdf").string()),
                  DefaultGsSwitches);
  while (PsToPdf.IsRunning()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double viaRunner =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Ghostscript on a %d-page job\n", pages);
  std::printf("  direct           %8.3f s\n", direct.Seconds);
  std::printf("  through PsToPdf  %8.3f s\n", viaRunner);
  std::printf("  overhead         %8.2f %%\n",
              100.0 * (viaRunner - direct.Seconds) / direct.Seconds);

  // The worker's polling while its child says nothing for ten seconds. This thread sleeps, so the
  // process's CPU time is the worker's.
  TDosCommand runner;
  runner.CommandLine = u"sleep 10";
  const double cpuBefore = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  runner.Execute();
  while (runner.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = CpuSeconds() - cpuBefore;
  std::printf("Polling a silent child for %.1f s\n", wall);
  std::printf("  CPU time         %8.3f s (%.2f %% of one core)\n", cpu, 100.0 * cpu / wall);

  std::filesystem::remove_all(tmp);
  return 0;
}
