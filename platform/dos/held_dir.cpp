#include "platform/dos/held_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_walk.h"

namespace dos {
namespace {

constexpr int kDeepestClimb = 4096;

bool IdOfDescriptor(int fd, FileId& id) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  id = IdOf(info);
  return true;
}

}  // namespace

bool IdOfHostFile(const std::string& hostPath, FileId& id) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return false;
  id = IdOf(info);
  return true;
}

int HoldDirectory(std::string_view dosPath, HeldDir& dir, const FileId* linksRefusedIn, const HeldDir* from) {
  ReleaseDirectory(dir);
  FoundDirectory start;
  if (from != nullptr) start = LocationOfDirectory(from->fd);
  if (start.error != kOk) {
    dir.error = start.error;
    return dir.error;
  }
  FoundDirectory found = WalkToDirectory(dosPath.empty() ? std::string_view(".") : dosPath, linksRefusedIn,
                                         from != nullptr ? &start.directory : nullptr);
  dir.error = found.error;
  if (dir.error != kOk) return dir.error;
  std::string hostPath = HostPathOf(found.directory);
  int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    dir.error = errno == ENOENT || errno == ENOTDIR ? kPathNotFound : ErrorFromErrno(errno);
    return dir.error;
  }
  if (!IdOfDescriptor(fd, dir.id)) {
    dir.error = ErrorFromErrno(errno);
    close(fd);
    return dir.error;
  }
  dir.fd = fd;
  dir.hostPath = std::move(hostPath);
  return kOk;
}

void ReleaseDirectory(HeldDir& dir) {
  if (dir.fd >= 0) close(dir.fd);
  dir = HeldDir{};
}

int EnterDirectory(const HeldDir& dir) {
  if (dir.error != kOk) return dir.error;
  return fchdir(dir.fd) == 0 ? kOk : ErrorFromErrno(errno);
}

int CheckEnterable(const HeldDir& dir) {
  if (dir.error != kOk) return dir.error;
  return faccessat(dir.fd, ".", X_OK, AT_EACCESS) == 0 ? kOk : ErrorFromErrno(errno);
}

bool SameDirectory(const HeldDir& a, const HeldDir& b) {
  return a.error == kOk && b.error == kOk && a.id == b.id;
}

bool IsHostRoot(const HeldDir& dir) {
  FileId root;
  return dir.error == kOk && IdOfHostFile("/", root) && dir.id == root;
}

bool LiesBelow(const HeldDir& inner, const HeldDir& outer) {
  if (inner.error != kOk || outer.error != kOk || inner.id == outer.id) return false;
  int fd = openat(inner.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FileId below = inner.id;
  bool found = false;
  for (int step = 0; fd >= 0 && step < kDeepestClimb; ++step) {
    FileId id;
    if (!IdOfDescriptor(fd, id) || id == below) break;  // the root is its own parent
    if (id == outer.id) {
      found = true;
      break;
    }
    below = id;
    int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
  }
  if (fd >= 0) close(fd);
  return found;
}

}  // namespace dos
