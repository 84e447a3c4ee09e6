// A failed file, directory or device operation ends the run: the error number
// becomes the exit code and the report names what failed.
#pragma once

#include <string>
#include <string_view>

struct RunError {
  int code;
  std::string what;
};

// Ends the run with a RunError when code is not 0.
void Check(int code, std::string_view what);

// The report on the local screen, e.g. "Runtime error 3: cannot change to
// C:\BBS\TEMP"; control bytes in it show as "?".
std::string RunErrorReport(const RunError& error);
