// The test directory is the checker's own: emptied whole after every
// upload, it must never be a directory that holds someone's files (a
// TestDir set to C:\BBS\DOORS by mistake). The checker marks its own with
// the empty file kTestDirMarker, which emptying keeps.
#pragma once

#include <string>

#include "checker/refusal.h"
#include "checker/run_state.h"

// Why the test directory is not the checker's own: it holds entries but no
// marker. Empty when it is marked, or empty, or not held (a missing test
// directory is reported where it is first used).
std::string ForeignTestDirReason(const RunState& state);

// At start-up, under the test directory's lock: an empty directory without
// the marker is taken and marked; one that holds entries without it is
// refused. Returns the refusal, or none.
Refusal ClaimTestDir(RunState& state);
