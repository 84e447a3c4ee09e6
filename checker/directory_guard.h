// Refuses configurations that would lose uploads: the test directory must be
// a directory of its own, and nothing may be moved onto the receive
// directory itself.
#pragma once

#include <string>

#include "checker/run_state.h"

// The complaint for the local screen, or an empty text when the
// directories are apart. Each directory is looked at from where the run
// uses it, links followed: the receive directory is entered for the look
// and left again, so the current directory is as it was.
std::string DirectoryConflict(const RunState& state);

// The same in a few words ("The hold directory is the receive directory"),
// without the framing of the start-up message.
std::string DirectoryConflictReason(const RunState& state);
