#include "platform/host/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace host {

// The lock takes a descriptor of its own. It is closed on exec, so no
// outside program (or a process it leaves behind) holds the lock after the
// checker lets it go.
namespace {

// `wait` false: a lock another process holds leaves `lock` untaken (0 all
// the same).
int TakeLock(const dos::HeldDir& directory, DirectoryLock& lock, bool wait) {
  if (directory.error != dos::kOk) return directory.error;
  int fd = openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : dos::ErrorFromErrno(errno);
  while (flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK && !wait ? dos::kOk : dos::ErrorFromErrno(err);
  }
  UnlockDirectory(lock);
  lock.fd = fd;
  return dos::kOk;
}

}  // namespace

int LockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock) { return TakeLock(directory, lock, true); }

int TryLockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock) {
  return TakeLock(directory, lock, false);
}

void UnlockDirectory(DirectoryLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}

}  // namespace host
