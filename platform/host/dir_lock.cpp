#include "platform/host/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace host {

namespace {

// Takes the lock on a descriptor of its own, which the lock then owns.
int LockDescriptor(int fd, DirectoryLock& lock) {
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

}  // namespace

// The descriptor is closed on exec, so no outside program (or a process it
// leaves behind) holds the lock after the checker lets it go.
int LockDirectory(std::string_view dosDirectory, DirectoryLock& lock) {
  dos::HostPath directory = dos::ResolveExisting(dosDirectory);
  if (directory.error == dos::kFileNotFound || directory.device != dos::Device::None) return dos::kPathNotFound;
  if (directory.error != dos::kOk) return directory.error;
  return LockDescriptor(open(directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), lock);
}

int LockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock) {
  if (directory.error != dos::kOk) return directory.error;
  return LockDescriptor(openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), lock);
}

void UnlockDirectory(DirectoryLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}

}  // namespace host
