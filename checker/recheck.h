// The sysop's second look at files the checker dealt with before: after
// new signatures or a changed configuration, the upload and hold
// directories are checked again (--rescan), and a held file that was a
// false alarm goes back to the callers (--release). Both take every file
// through the same steps and texts as an upload.
#pragma once

#include <string>
#include <vector>

#include "checker/run_state.h"

// mervock --rescan [ComPort [UploadPath]]: every regular file of the hold
// directory, then of the upload directory, is checked again. A file of the
// upload directory that now fails is held, with its log and results lines;
// held files stay held, and those that now pass are named as releasable.
// Nothing that passes is moved or logged, nothing is deleted. Returns the
// exit code.
int RunRescan(RunState& state, const std::vector<std::string>& words);

// mervock --release [--force] NAME [UploadPath]: the held file NAME (host
// name or DOS alias) is checked again and moved to the upload directory
// only when it passes; with `force` it moves unchecked, recorded as such in
// the results file and the system log but not in the activity log.
// Returns the exit code: 1 when the file is not held or still fails.
int RunRelease(RunState& state, const std::vector<std::string>& words, bool force);
