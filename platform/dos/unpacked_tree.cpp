#include "platform/dos/unpacked_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_walk.h"
#include "platform/dos/proc_path.h"
#include "platform/dos/tree_walk.h"

namespace dos {
namespace {

constexpr mode_t kModeBits = 07777;

// Sets the mode of what the descriptor (opened with O_PATH) names.
int SetMode(int fd, mode_t mode) { return chmod(ProcPath(fd).c_str(), mode) == 0 ? 0 : errno; }

// A regular file gets read for its owner and must then open for reading.
// It is reached through a descriptor that did not follow a link, so a link
// put in its place in between is never followed.
int MakeFileReadable(int directoryFd, const std::string& name, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return 0;
  int fd = openat(directoryFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat now {};
  int err = fstat(fd, &now) == 0 ? 0 : errno;
  if (err == 0 && S_ISREG(now.st_mode) && (now.st_mode & S_IRUSR) == 0) err = SetMode(fd, (now.st_mode & kModeBits) | S_IRUSR);
  if (err == 0 && S_ISREG(now.st_mode)) {
    int readFd = open(ProcPath(fd).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (readFd < 0) err = errno;
    else close(readFd);
  }
  close(fd);
  return err;
}

// Adds read, write and search for the owner to what the descriptor names
// (opened with O_PATH or not); `ownMode` is the mode it then has.
int MendMode(int fd, mode_t& ownMode) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  ownMode = (info.st_mode & kModeBits) | S_IRWXU;
  return (info.st_mode & S_IRWXU) == S_IRWXU ? 0 : SetMode(fd, ownMode);
}

int DosErrorOf(int err) { return err == 0 ? kOk : ErrorFromErrno(err); }

}  // namespace

int MendDirectoryMode(std::string_view dosDirectory, const FileId* linksRefusedIn) {
  FoundDirectory found = WalkToDirectory(dosDirectory, linksRefusedIn);
  if (found.error != kOk) return found.error;
  int fd = open(HostPathOf(found.directory).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno);
  mode_t ownMode = 0;
  int err = MendMode(fd, ownMode);
  close(fd);
  return DosErrorOf(err);
}

int TakeDirectoryMode(const HeldDir& dir, mode_t& ownMode) {
  if (dir.error != kOk) return dir.error;
  return DosErrorOf(MendMode(dir.fd, ownMode));
}

int RestoreDirectoryMode(const HeldDir& dir, mode_t ownMode) {
  if (dir.error != kOk) return dir.error;
  struct stat info {};
  if (fstat(dir.fd, &info) != 0) return DosErrorOf(errno);
  return (info.st_mode & kModeBits) == ownMode ? kOk : DosErrorOf(SetMode(dir.fd, ownMode));
}

// The walk works on a descriptor of its own, which it may replace.
bool MakeTreeReadable(const HeldDir& dir) {
  if (dir.error != kOk) return false;
  int fd = dup(dir.fd);
  if (fd < 0) return false;
  int err = WalkTree(fd, TreeVisitor{MakeFileReadable, {}, {}});
  if (fd >= 0) close(fd);
  return err == 0;
}

}  // namespace dos
