/*
 * Holds the size of an unpacked tree against the limits and gives a status, 0 when it is within
 * them.
 */
#include "checker/unpack_watch.h"

#include "checker/archive_inspection.h"
#include "checker/test_dir_marker.h"
#include "platform/host/tree_usage.h"

int UnpackLimitStatus(std::uint64_t entries, std::uint64_t bytes, const UnpackLimits& limits) {
  // Reaching a limit is still allowed: with 10000, only entry 10001 is held. Over both limits, the
  // entries decide the status.
  if (limits.MaxEntries > 0 && entries > limits.MaxEntries) return kHeldTooManyEntries;
  if (limits.MaxUnpacked > 0 && bytes > limits.MaxUnpacked) return kHeldTooLarge;
  return 0;
}

int UnpackedTreeStatus(const dos::HeldDir& test, const UnpackLimits& limits) {
  host::TreeUsage usage = host::MeasureTree(test, limits.MaxEntries, limits.MaxUnpacked, kTestDirMarker);
  return UnpackLimitStatus(usage.entries, usage.bytes, limits);
}

bool WatchesUnpacking(const UnpackLimits& limits) { return limits.MaxEntries > 0 || limits.MaxUnpacked > 0; }

std::string UnpackingStoppedReason(int status) {
  // Any status but kHeldTooLarge gets the entries wording, 0 included, so ask only after a limit
  // was passed.
  return status == kHeldTooLarge ? "Unpacking stopped: more bytes than MERVO_MAX_UNPACKED allows"
                                 : "Unpacking stopped: more entries than MERVO_MAX_ENTRIES allows";
}
