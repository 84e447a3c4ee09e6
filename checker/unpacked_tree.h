// What an engine left in the test directory, made fit for the scan and
// looked at before it: an archive's modes must neither hide content from
// the scanner nor lock the test directory for the next file or another
// node, and the scanner must be given everything the archive holds, where it
// will look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/run_state.h"
#include "checker/archive_inspection.h"
#include "checker/upload.h"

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

struct TreeVerdict {
  int Status = 0;
  std::string Reason;  // the checker's own, for the local screen; "" for none
};

// After the engine, whatever its status, in one walk over the test
// directory: every unpacked directory and file gets its owner's rights to be
// read, and what the tree holds is looked at. The verdict is the first of:
// the unpack limits passed (604, 605); the engine's own status; a link
// (601) or a device, FIFO or socket (602); a file deeper than MaxDepth
// (609); something that still cannot be read (610); a listed file member
// missing (611), or, for an upload that no listing read, nothing at all
// unpacked from it while it is not empty (611). Else 0.
TreeVerdict AuditUnpackedTree(const RunState& state, const Upload& upload, int engineStatus,
                              const Inspection& inspection);
