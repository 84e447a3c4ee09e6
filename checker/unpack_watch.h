// The watch over the test directory while an engine unpacks into it: the
// sizes an archive states may lie, so what has really been unpacked is
// counted against the limits.
#pragma once

#include <cstdint>
#include <string>

#include "checker/unpack_limits.h"
#include "platform/dos/held_dir.h"

// 0 while the entries and bytes keep within the limits; else the status of
// the limit they passed (too many entries, or too many bytes).
int UnpackLimitStatus(std::uint64_t entries, std::uint64_t bytes, const UnpackLimits& limits);

// UnpackLimitStatus of the tree in the held test directory.
int UnpackedTreeStatus(const dos::HeldDir& test, const UnpackLimits& limits);

// True when either limit is set, so the tree is worth watching.
bool WatchesUnpacking(const UnpackLimits& limits);

// For the local screen: which limit stopped the unpacking.
std::string UnpackingStoppedReason(int status);
