#include "checker/unpack_watch.h"

#include "checker/archive_inspection.h"
#include "platform/host/tree_usage.h"

int UnpackedTreeStatus(const std::string& testHostDir, const UnpackLimits& limits) {
  host::TreeUsage usage = host::MeasureTree(testHostDir, limits.MaxEntries, limits.MaxUnpacked);
  if (limits.MaxEntries > 0 && usage.entries > limits.MaxEntries) return kHeldTooManyEntries;
  if (limits.MaxUnpacked > 0 && usage.bytes > limits.MaxUnpacked) return kHeldTooLarge;
  return 0;
}

bool WatchesUnpacking(const UnpackLimits& limits) { return limits.MaxEntries > 0 || limits.MaxUnpacked > 0; }
