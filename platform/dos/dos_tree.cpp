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

int RemoveContents(int directoryFd);

// Removes one entry; a subdirectory with everything in it.
int RemoveEntry(int directoryFd, const std::string& name) {
  struct stat info {};
  if (fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISDIR(info.st_mode)) return unlinkat(directoryFd, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
  int subFd = OpenSubdirectory(directoryFd, name);
  if (subFd < 0) return errno;
  int err = RemoveContents(subFd);
  close(subFd);
  if (unlinkat(directoryFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT && err == 0) err = errno;
  return err;
}

// Removes every entry, going on after a failure; returns the first errno.
int RemoveContents(int directoryFd) {
  std::vector<std::string> names;
  int first = NamesIn(directoryFd, names);
  for (const std::string& name : names) {
    int err = RemoveEntry(directoryFd, name);
    if (first == 0) first = err;
  }
  return first;
}

int DosErrorOfRemoval(int err) {
  if (err == 0) return kOk;
  if (err == ENOENT || err == ENOTDIR || err == ELOOP) return kAccessDenied;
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
  close(fd);
  return DosErrorOfRemoval(err);
}

}  // namespace dos
