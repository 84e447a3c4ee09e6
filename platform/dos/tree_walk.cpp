#include "platform/dos/tree_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dir_entries.h"
#include "platform/dos/proc_path.h"

namespace dos {
namespace {

constexpr mode_t kOwnerAll = S_IRWXU;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One directory on the way down from the top: its entries, read whole
// before any is touched, and where it stands in its parent.
struct Level {
  std::string name;           // in the parent; empty for the top
  struct stat parent {};      // the parent, to be found again through ".."
  std::vector<std::string> names;
  std::size_t next = 0;
};

int NamesIn(int directoryFd, std::vector<std::string>& names) {
  int listFd = dup(directoryFd);
  if (listFd < 0) return errno;
  int err = lseek(listFd, 0, SEEK_SET) < 0 ? errno : NamesFrom(listFd, names);
  close(listFd);
  return err;
}

void GiveOwnerAll(int fd, const char* procPath) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || (info.st_mode & kOwnerAll) == kOwnerAll) return;
  chmod(procPath, (info.st_mode & 07777) | kOwnerAll);
}

// Opens a subdirectory without following a link. One that its owner took
// the rights from (an archive may restore such modes) gets them back first.
// The change goes through the descriptor's /proc name, which names the
// directory that was opened, never what a link put in its place leads to.
int OpenSubdirectory(int parentFd, const std::string& name) {
  int pathFd = openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (pathFd < 0) return -1;
  std::string procPath = ProcPath(pathFd);
  GiveOwnerAll(pathFd, procPath.c_str());
  int fd = open(procPath.c_str(), kDirectoryFlags & ~O_NOFOLLOW);
  int err = errno;
  close(pathFd);
  errno = err;
  return fd;
}

bool SameDirectory(int fd, const struct stat& expected) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_dev == expected.st_dev && info.st_ino == expected.st_ino;
}

// Back up from a walked subdirectory to its parent, which must be the one
// it was entered from.
int Ascend(int& fd, const Level& left, const TreeVisitor& visitor) {
  int parentFd = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int err = errno;
  close(fd);
  fd = parentFd;
  if (fd < 0) return err;
  if (!SameDirectory(fd, left.parent)) return ESTALE;
  return visitor.onLeave ? visitor.onLeave(fd, left.name) : 0;
}

// Enters a subdirectory: it becomes the walked one and its level is added.
int Descend(int& fd, const std::string& name, std::vector<Level>& levels) {
  Level down;
  down.name = name;
  if (fstat(fd, &down.parent) != 0) return errno;
  int subFd = OpenSubdirectory(fd, name);
  if (subFd < 0) return errno;
  int err = NamesIn(subFd, down.names);
  close(fd);
  fd = subFd;
  levels.push_back(std::move(down));
  return err;
}

int VisitEntry(int& fd, const std::string& name, std::vector<Level>& levels, const TreeVisitor& visitor) {
  struct stat info {};
  if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(info.st_mode)) {
    int entering = visitor.onEnter ? visitor.onEnter(fd, name, info) : 0;
    return entering != 0 ? entering : Descend(fd, name, levels);
  }
  return visitor.onEntry ? visitor.onEntry(fd, name, info) : 0;
}

void EnterPlace(WalkPlace* place, const std::string& name) {
  if (place == nullptr) return;
  if (!place->directory.empty()) place->directory += '/';
  place->directory += name;
  ++place->depth;
}

void LeavePlace(WalkPlace* place) {
  if (place == nullptr) return;
  std::size_t slash = place->directory.rfind('/');
  place->directory.resize(slash == std::string::npos ? 0 : slash);
  --place->depth;
}

}  // namespace

bool IsOwnTopFile(const WalkPlace& place, const std::string& name, const struct stat& info, std::string_view ownName) {
  return place.depth == 0 && !ownName.empty() && name == ownName && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

int WalkTree(int& directoryFd, const TreeVisitor& visitor, WalkPlace* place) {
  std::vector<Level> levels(1);
  if (place != nullptr) *place = WalkPlace{};
  int first = NamesIn(directoryFd, levels.back().names);
  while (directoryFd >= 0) {
    Level& level = levels.back();
    int err = 0;
    if (level.next < level.names.size()) {
      std::string name = level.names[level.next++];
      std::size_t before = levels.size();
      err = VisitEntry(directoryFd, name, levels, visitor);
      if (levels.size() > before) EnterPlace(place, name);
    } else if (levels.size() > 1) {
      Level left = std::move(level);
      levels.pop_back();
      LeavePlace(place);
      err = Ascend(directoryFd, left, visitor);
    } else {
      break;
    }
    if (first == 0) first = err;
    if (err == ESTALE || err == kStopWalk) break;
  }
  return first;
}

}  // namespace dos
