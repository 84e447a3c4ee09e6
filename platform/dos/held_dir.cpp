#include "platform/dos/held_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_walk.h"

namespace dos {
namespace {

constexpr int kDeepestClimb = 4096;
constexpr int kClimbFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool IdOfDescriptor(int fd, FileId& id) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  id = IdOf(info);
  return true;
}

// A directory met on a climb. Within one mount every directory has one
// parent, so its mount, device and inode tell it apart from a bind mount of
// it elsewhere, whose ".." leads somewhere else; mount 0 is not known.
struct Place {
  FileId id;
  std::uint64_t mount = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

// A directory an earlier climb passed, and whether that climb met `outer`
// above it.
struct Passed {
  Place place;
  bool outerAbove = false;
};

bool PlaceOf(int fd, Place& place) {
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &info) != 0) return false;
  place.id = FileId{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  place.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
  return true;
}

const Passed* PassedBefore(const std::vector<Passed>& passed, const Place& place) {
  if (place.mount == 0) return nullptr;
  auto found = std::find_if(passed.begin(), passed.end(), [&](const Passed& p) { return p.place == place; });
  return found == passed.end() ? nullptr : &*found;
}

// Climbs from `inner` through ".." until `outer`, the root, or a directory
// in `passed`; a climb that ended so adds the directories on its way.
bool ClimbsTo(const HeldDir& inner, const HeldDir& outer, std::vector<Passed>& passed) {
  if (inner.error != kOk || outer.error != kOk || inner.id == outer.id) return false;
  std::vector<Place> way;
  FileId below = inner.id;
  // O_PATH: a parent its user may search but not read is still climbed.
  int fd = openat(inner.fd, "..", kClimbFlags);
  bool ended = false, found = false;
  for (int step = 0; fd >= 0 && step < kDeepestClimb; ++step) {
    Place place;
    if (!PlaceOf(fd, place)) break;
    ended = place.id == below || place.id == outer.id;  // the root is its own parent
    found = place.id == outer.id;
    if (const Passed* before = PassedBefore(passed, place); !ended && before != nullptr) {
      ended = true;
      found = before->outerAbove;
    }
    if (ended) break;
    way.push_back(place);
    below = place.id;
    int parent = openat(fd, "..", kClimbFlags);
    close(fd);
    fd = parent;
  }
  if (fd >= 0) close(fd);
  if (ended) {
    for (const Place& place : way) {
      if (place.mount != 0) passed.push_back(Passed{place, found});
    }
  }
  return found;
}

}  // namespace

bool IdOfHostFile(const std::string& hostPath, FileId& id) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return false;
  id = IdOf(info);
  return true;
}

int HoldDirectory(std::string_view dosPath, HeldDir& dir, const FileId* linksRefusedIn, const FoundDirectory* from) {
  ReleaseDirectory(dir);
  if (from != nullptr && from->error != kOk) {
    dir.error = from->error;
    return dir.error;
  }
  FoundDirectory found = WalkToDirectory(dosPath.empty() ? std::string_view(".") : dosPath, linksRefusedIn,
                                         from != nullptr ? &from->directory : nullptr);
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

bool LiesBelow(const HeldDir& inner, const HeldDir& outer) { return WhichLieBelow({&inner}, outer).front(); }

std::vector<bool> WhichLieBelow(const std::vector<const HeldDir*>& inners, const HeldDir& outer) {
  std::vector<Passed> passed;
  std::vector<bool> below;
  for (const HeldDir* inner : inners) below.push_back(ClimbsTo(*inner, outer, passed));
  return below;
}

}  // namespace dos
