#pragma once
#include <string>

// The three-page sample job the project ships (title "Quarterly Report: 2024/Q1").
std::string SampleJobPath();
// A one-page job that prints "Working on step N of M" between long busy loops, so Ghostscript runs
// for a while and talks meanwhile (about half a second a step at the default size).
std::string SlowJob(const std::string& title, int steps, long loopsPerStep = 12000000);
