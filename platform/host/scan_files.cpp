/*
 * Opens a path or borrows an open descriptor, then hands its file, or each file of its tree, to a
 * callback. A target that failed has fd -1 and an error text; check for it before ScanEachFile,
 * which does not. Files opened during the walk are closed as soon as the callback returns, so a
 * callback must not keep the descriptor.
 */
#include "platform/host/scan_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/tree_walk.h"

namespace host {
namespace {

// O_NOFOLLOW refuses a link as the last part of the path. O_NONBLOCK keeps the open of a FIFO
// without a writer from hanging before fstat can turn it away.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

std::string CannotOpen(const std::string& name, int err) { return "cannot open " + name + ": " + std::strerror(err); }

std::string NotRegular(const std::string& name) { return name + " is not a regular file: not scanned"; }

}  // namespace

ScanTarget OpenScanTarget(const std::string& hostPath) {
  ScanTarget target;
  target.fd = open(hostPath.c_str(), kReadFlags);
  struct stat info {};
  if (target.fd < 0 || fstat(target.fd, &info) != 0) {
    // The message is built before the close, which could change errno.
    target.error = CannotOpen(hostPath, errno);
    CloseScanTarget(target);
    return target;
  }
  target.tree = S_ISDIR(info.st_mode);
  if (!target.tree && !S_ISREG(info.st_mode)) {
    target.error = NotRegular(hostPath);
    CloseScanTarget(target);
  }
  return target;
}

ScanTarget BorrowScanTarget(int fileFd, bool rewind) {
  ScanTarget target;
  target.owned = false;
  if (rewind && lseek(fileFd, 0, SEEK_SET) != 0) {
    target.error = std::string("cannot read the file: ") + std::strerror(errno);
    return target;
  }
  target.fd = fileFd;
  return target;
}

void CloseScanTarget(ScanTarget& target) {
  if (target.fd >= 0 && target.owned) close(target.fd);
  target.fd = -1;
}

std::string ScanEachFile(ScanTarget& target, const ScanOne& scan) {
  if (!target.tree) {
    // A single file is passed with an empty name, and the callback's answer is not needed, as no
    // further file follows.
    scan(target.fd, "");
    return "";
  }
  std::string failure;
  dos::TreeVisitor visitor;
  visitor.onEntry = [&](int directoryFd, const std::string& name, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
      failure = NotRegular(name);
      return dos::kStopWalk;
    }
    int fd = openat(directoryFd, name.c_str(), kReadFlags);
    if (fd < 0) {
      failure = CannotOpen(name, errno);
      return dos::kStopWalk;
    }
    // Checked again on the open descriptor, as the name may have come to mean another file since
    // the walk looked at it.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      failure = NotRegular(name);
      return dos::kStopWalk;
    }
    bool more = scan(fd, name);
    close(fd);
    return more ? 0 : dos::kStopWalk;
  };
  int err = dos::WalkTree(target.fd, visitor);
  // A text set by the visitor says more and is kept. kStopWalk without one means that the callback
  // asked to stop, which is no error.
  if (failure.empty() && err != 0 && err != dos::kStopWalk) failure = std::string("cannot walk the tree: ") + std::strerror(err);
  return failure;
}

}  // namespace host
