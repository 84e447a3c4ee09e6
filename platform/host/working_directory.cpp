/*
 * Holds the directory as a descriptor, so the return needs no path and survives a rename.
 */
#include "platform/host/working_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace host {

int KeepWorkingDirectory(KeptDirectory& kept) {
  // O_PATH needs no read permission on the directory, yet serves fchdir.
  int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dos::ErrorFromErrno(errno);
  kept.fd = fd;
  return dos::kOk;
}

int ReturnToKeptDirectory(KeptDirectory& kept) {
  if (kept.fd < 0) return dos::kOk;
  int code = fchdir(kept.fd) == 0 ? dos::kOk : dos::ErrorFromErrno(errno);
  close(kept.fd);
  // Reset even after a failed fchdir: a second call does nothing and returns kOk.
  kept.fd = -1;
  return code;
}

}  // namespace host
