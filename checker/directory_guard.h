// Refuses configurations that would lose uploads or hand the checker's own
// files to callers: the test directory must be a directory of its own,
// nothing may be moved onto the receive directory itself, and the hold and
// upload directories hold neither the configuration nor the log.
#pragma once

#include <string>

#include "checker/refusal.h"
#include "checker/run_state.h"

// Whether the run works in the upload directory: it moves passed uploads
// there (CopyUploads Y), re-checks it (--rescan) or releases a held file
// into it (--release). Only then do its settings matter.
bool UsesUploadDirectory(const RunState& state);

// The refusal for the local screen, or none when the
// directories are apart. The directories must be held (HoldRunDirectories);
// they are compared as directories, by device and inode, so a link or a
// bind mount of one is that directory.
Refusal DirectoryConflict(const RunState& state);

// The same in a few words ("The hold directory is the receive directory"),
// without the framing of the start-up message.
std::string DirectoryConflictReason(const RunState& state);
