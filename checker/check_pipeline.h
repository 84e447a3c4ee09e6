// What becomes of one received file: rejected and deleted, unpacked and
// scanned, or scanned itself; then held for the sysop, left in place or
// moved to the upload directory. The test directory is emptied afterwards
// when an engine unpacked into it.
#pragma once

#include <string_view>

#include "checker/run_state.h"
#include "checker/upload.h"

// The extension of a file name: the part after its first dot, or empty.
std::string_view ExtensionOf(std::string_view name);

// Runs the checks on one upload of the receive directory, as its listing
// found it.
void CheckFile(RunState& state, const Upload& upload);

// Empties TestDir at the start of a run, under its lock, subdirectories
// included, unless another node holds the lock.
void EmptyTestDirAtStart(RunState& state);
