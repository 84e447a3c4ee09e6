// The directories of a run, resolved once at start-up and held open: each
// from where the run uses it, as a directory only.
#pragma once

#include <string>

#include "checker/run_state.h"

// Holds the start-up directory, the receive directory and the log's
// directory as seen from it, and the test, hold, upload and home
// directories as seen from the receive directory, as every per-file step
// and the end of the run use them. The start-up directory is current again
// afterwards. A directory that cannot be held keeps its error, reported
// where the run first needs it.
void HoldRunDirectories(RunState& state);

// The hold directory of a HoldDir setting: an empty one is the root.
std::string HoldDirectoryOf(const std::string& holdDir);

// The upload directory of an upload path: without its closing backslash,
// unless that is a root.
std::string UploadDirectory(const std::string& uploadPath);

// The move rules of the run. Its moves replace nothing; a rule that did
// would never replace, besides the files the run places, the log in use,
// the scanner's or an engine's program, nor a file called MERVOCK.CFG or
// MERVO0.CFG to MERVO9.CFG. The checker's own stale temporary files in the
// hold and upload directories go.
void PrepareMoves(RunState& state);
