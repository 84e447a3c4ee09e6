#include "platform/dos/dos_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace dos {
namespace {

constexpr mode_t kOwnerAll = S_IRWXU;

// The names in an open directory (closed again before anything is removed).
int NamesIn(int directoryFd, std::vector<std::string>& names) {
  int listFd = dup(directoryFd);
  if (listFd < 0) return errno;
  DIR* listing = fdopendir(listFd);
  if (listing == nullptr) {
    int err = errno;
    close(listFd);
    return err;
  }
  rewinddir(listing);
  while (const struct dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(listing);
  return 0;
}

// Opens a subdirectory without following a link. One that its owner took
// the rights from (an archive may restore such modes) gets them back first,
// so that what it holds can be removed.
int OpenSubdirectory(int parentFd, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = openat(parentFd, name.c_str(), kFlags);
  if (fd < 0 && errno == EACCES) {
    int pathFd = openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pathFd < 0) return -1;
    std::string procPath = "/proc/self/fd/" + std::to_string(pathFd);
    struct stat info {};
    if (fstat(pathFd, &info) == 0) chmod(procPath.c_str(), (info.st_mode & 07777) | kOwnerAll);
    fd = openat(pathFd, ".", kFlags & ~O_NOFOLLOW);
    close(pathFd);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & kOwnerAll) != kOwnerAll) fchmod(fd, (info.st_mode & 07777) | kOwnerAll);
  return fd;
}

bool SameDirectory(int fd, const struct stat& expected) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_dev == expected.st_dev && info.st_ino == expected.st_ino;
}

int RemoveContents(int& directoryFd);

// Removes a subdirectory with everything in it. Only the directory being
// worked on is held open, so no depth of nesting runs out of descriptors:
// the parent is closed on the way down and opened again through "..",
// which must lead back to the same directory (else the tree was moved
// while it was removed, and the removal stops).
int RemoveSubdirectory(int& parentFd, const std::string& name) {
  struct stat parent {};
  if (fstat(parentFd, &parent) != 0) return errno;
  int subFd = OpenSubdirectory(parentFd, name);
  if (subFd < 0) return errno;
  close(parentFd);
  int err = RemoveContents(subFd);
  parentFd = openat(subFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  close(subFd);
  if (parentFd < 0) return errno;
  if (!SameDirectory(parentFd, parent)) return ESTALE;
  if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT && err == 0) err = errno;
  return err;
}

// Removes one entry; a subdirectory with everything in it.
int RemoveEntry(int& directoryFd, const std::string& name) {
  struct stat info {};
  if (fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(info.st_mode)) return RemoveSubdirectory(directoryFd, name);
  return unlinkat(directoryFd, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

// Removes every entry, going on after a failure; returns the first errno.
// The descriptor may be replaced by a new one of the same directory; it is
// -1 when the directory could not be found again.
int RemoveContents(int& directoryFd) {
  std::vector<std::string> names;
  int first = NamesIn(directoryFd, names);
  for (const std::string& name : names) {
    int err = RemoveEntry(directoryFd, name);
    if (first == 0) first = err;
    if (directoryFd < 0 || err == ESTALE) break;
  }
  return first;
}

int DosErrorOfRemoval(int err) {
  if (err == 0) return kOk;
  if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == ESTALE) return kAccessDenied;
  return ErrorFromErrno(err);
}

}  // namespace

int EmptyDirectory(std::string_view dosDirectory) {
  HostPath directory = ResolveExisting(dosDirectory);
  if (directory.error == kFileNotFound || directory.device != Device::None) return kPathNotFound;
  if (directory.error != kOk) return directory.error;
  int fd = open(directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : ErrorFromErrno(errno);
  int err = RemoveContents(fd);
  if (fd >= 0) close(fd);
  return DosErrorOfRemoval(err);
}

}  // namespace dos
