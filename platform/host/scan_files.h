// The files a scan through a daemon hands over one by one: the file itself,
// or every regular file of a tree (an unpacked archive), each opened
// read-only without following a link.
#pragma once

#include <functional>
#include <string>

namespace host {

struct ScanTarget {
  int fd = -1;
  bool tree = false;  // a directory: its files are walked
  std::string error;  // why it cannot be opened; then fd is -1
  bool owned = true;  // closed by CloseScanTarget
};

ScanTarget OpenScanTarget(const std::string& hostPath);
// A regular file the caller holds open (and checked as one); it stays open.
// Its offset is set back to the start when `rewind` asks (a daemon that
// read it before may have moved it on).
ScanTarget BorrowScanTarget(int fileFd, bool rewind);
void CloseScanTarget(ScanTarget& target);

// Calls `scan` with each file, open, and its name; `scan` returns false to
// stop. An entry of the tree that is neither a directory nor a regular file
// (a link, a device) is never opened: it stops the walk as a failure.
// Returns "" or why a file could not be handed over.
using ScanOne = std::function<bool(int fileFd, const std::string& name)>;
std::string ScanEachFile(ScanTarget& target, const ScanOne& scan);

}  // namespace host
