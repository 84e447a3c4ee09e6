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
int LockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock) {
  if (directory.error != dos::kOk) return directory.error;
  int fd = openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : dos::ErrorFromErrno(errno);
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    close(fd);
    return dos::ErrorFromErrno(err);
  }
  UnlockDirectory(lock);
  lock.fd = fd;
  return dos::kOk;
}

void UnlockDirectory(DirectoryLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}

}  // namespace host
