/*
 * Probes a host path as the running user and turns each failure into a DOS error number.
 */
#include "platform/host/access_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace host {

int CheckUsableDirectory(const std::string& hostPath) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return errno == ENOENT ? dos::kPathNotFound : dos::ErrorFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return dos::kAccessDenied;
  // AT_EACCESS judges by the effective user, as an open would, not the real one.
  if (faccessat(AT_FDCWD, hostPath.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) return dos::ErrorFromErrno(errno);
  return dos::kOk;
}

int CheckAppendable(const std::string& hostPath) {
  // Without O_CREAT a missing file stays missing.
  int fd = open(hostPath.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return dos::ErrorFromErrno(errno);
  close(fd);
  return dos::kOk;
}

}  // namespace host
