// What an engine left in the test directory, made fit for the scan: an
// archive's modes must neither hide content from the scanner nor lock the
// test directory for the next file or another node.
#pragma once

#include <string_view>

#include "checker/run_state.h"

// The archive's status when something it unpacked cannot be read even after
// its modes were mended: held as damaged.
inline constexpr int kStatusUnreadableTree = 610;

// Before an engine runs, and before the test directory is emptied: the test
// directory gets read, write and search for its owner if an earlier archive
// took them away. Returns its own mode for RestoreTestDir; a directory that
// is not held is left to the directory change that follows, which reports
// it.
struct TestDirMode {
  bool taken = false;
  unsigned mode = 0;
};
TestDirMode MendTestDir(const RunState& state);

// After the engine: the test directory is put back to its own mode, whatever
// an archive member named "./" set.
void RestoreTestDir(const RunState& state, const TestDirMode& own);

// Before the scan: every unpacked directory and file gets its owner's
// rights to be read. Returns 0, or kStatusUnreadableTree (and says so on
// the local screen) when something still cannot be read.
int ReadableTreeStatus(const RunState& state);
