/*
 * SlowJob's outer PostScript loop prints each step and flushes. Its inner loop then pops
 * loopsPerStep times to use up time, and after that one titled page is shown.
 */
#include "tests/support/Jobs.h"

std::string SampleJobPath() {
  return std::string(ZEL_SOURCE_DIR) + "/samples/sample-job.ps";
}

std::string SlowJob(const std::string& title, int steps, long loopsPerStep) {
  return "%!PS-Adobe-3.0\n%%Title: " + title + "\n%%EndComments\n1 1 " + std::to_string(steps) +
         " { (Working on step ) print =only ( of " + std::to_string(steps) + ") = flush 0 1 " +
         std::to_string(loopsPerStep) +
         " { pop } for } for\n/Helvetica findfont 20 scalefont setfont 72 700 moveto (" + title +
         ") show showpage\n";
}
