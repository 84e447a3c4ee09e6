// The watch over the test directory while an engine unpacks into it: the
// sizes an archive states may lie, so what has really been unpacked is
// counted against the limits.
#pragma once

#include <string>

#include "checker/unpack_limits.h"

// 0 while the tree below `testHostDir` keeps within the limits; else the
// status of the limit it passed (too many entries, or too many bytes).
int UnpackedTreeStatus(const std::string& testHostDir, const UnpackLimits& limits);

// True when either limit is set, so the tree is worth watching.
bool WatchesUnpacking(const UnpackLimits& limits);
