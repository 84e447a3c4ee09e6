// One run of the checker, from the command line to the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "checker/refusal.h"
#include "checker/run_error.h"
#include "checker/run_state.h"
#include "platform/dos/dos_search.h"

// The directories of the configuration, as the run uses them.
void TakeDirectories(RunState& state);

// Runs the whole sequence and returns the exit code. A failed operation
// ends it with a RunError, leaving the state for the clean-up.
int RunChecker(RunState& state, const std::vector<std::string>& words);

// The start-up steps, from the command line's words (ComPort, UploadPath)
// to the open log; a refusal has been shown when it is returned.
Refusal StartRun(RunState& state, const std::vector<std::string>& words);

// Hands each file of the held receive directory, in the order of its
// listing, to `check`; the current directory is not changed.
void ForEveryFile(RunState& state, const std::function<void(const dos::SearchRec&)>& check);

// The end of a run: the home directory's step (a missing one ends the run
// as a failed change into it), the log, the caller's port and the results
// file closed, the pause.
void EndRun(RunState& state);

// After a failed operation: the log and the caller's port are closed, and
// the report goes to the local screen. Returns the exit code.
int EndOnRunError(RunState& state, const RunError& error);
