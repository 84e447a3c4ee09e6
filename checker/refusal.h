// A refusal ends a run before anything is checked although no operation
// failed: a setting or the command line is wrong. It is answered, not
// thrown; a failed operation is a RunError.
#pragma once

#include <string>
#include <utility>

inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartUp = 1;
inline constexpr int kExitDelay = 2;

// What a step found: nothing (the run goes on), or the line the sysop is
// shown and the exit code.
struct Refusal {
  bool Refused = false;
  std::string Line;
  int ExitCode = kExitNormal;
};

inline Refusal RefuseWith(std::string line, int exitCode) { return {true, std::move(line), exitCode}; }
