// Running a program to its end for the benchmarks: its time, peak memory
// and wait status.
#pragma once

#include <string>
#include <vector>

struct Spawned {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system, of the program and the children it waited for
  long peakKiB = 0;
  int status = 0;
};

// Runs a program (argv[0] a path) with standard output and error on
// /dev/null, in `dir` when one is given. Ends the benchmark when it cannot
// start.
Spawned RunToEnd(const std::vector<std::string>& argv, const std::string& dir = "");
