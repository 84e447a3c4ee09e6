// A failed file, directory or device operation ends the run: the DOS error
// number becomes the exit code, and the report names what failed, where it
// lies on the host and the system's reason.
#pragma once

#include <string>
#include <string_view>

struct RunError {
  int code;
  std::string what;      // "cannot move SUSPECT.TXT to C:\BBS\HOLD"
  std::string hostPath;  // "/srv/bbs/hold", or empty when `what` names it
  std::string reason;    // "Permission denied"
};

// Ends the run with a RunError when code is not 0; its reason is the host's
// own text for the failure just returned.
void ThrowIfFailed(int code, std::string_view what, std::string_view hostPath = {});

// The report on the local screen and standard error, e.g. "Runtime error 5:
// cannot move SUSPECT.TXT to C:\BBS\HOLD (/srv/bbs/hold): Permission
// denied"; control bytes in it show as "?".
std::string RunErrorReport(const RunError& error);
