/*
 * Runs the naming callback between two flushes; a failed first flush returns its DOS error without
 * calling it.
 */
#include "platform/dos/durable_name.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace dos {

int NameDurably(int fd, int directoryFd, const std::function<int()>& name) {
  if (fsync(fd) != 0) return ErrorFromErrno(errno);
  int error = name();
  if (error == kOk && directoryFd >= 0) fsync(directoryFd);
  return error;
}

}  // namespace dos
