// One run of the checker, from the command line to the exit code.
#pragma once

#include <string>
#include <vector>

#include "checker/run_error.h"
#include "checker/run_state.h"

inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartUp = 1;
inline constexpr int kExitDelay = 2;

// The directories of the configuration, as the run uses them.
void TakeDirectories(RunState& state);

// Runs the whole sequence and returns the exit code. A failed operation
// ends it with a RunError, leaving the state for the clean-up.
int RunChecker(RunState& state, const std::vector<std::string>& words);

// After a failed operation: the log and the caller's port are closed, and
// the report goes to the local screen. Returns the exit code.
int EndOnRunError(RunState& state, const RunError& error);
