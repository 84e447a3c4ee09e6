/*
 * Detects descriptors whose writes can raise SIGPIPE, and takes back one raised while the signal
 * is blocked.
 */
#include "platform/host/sigpipe_guard.h"

#include <sys/stat.h>
#include <time.h>

namespace host {
namespace {

bool SigpipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

bool RaisesSigpipe(int fd) {
  struct stat info {};
  return fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

SigpipeGuard::SigpipeGuard() : wasPending_(SigpipePending()) {}

// Call it while the guard still exists: once the mask is restored, a pending SIGPIPE would be
// delivered.
void SigpipeGuard::ConsumePending() {
  if (wasPending_) return;
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  struct timespec none {};
  sigtimedwait(&pipe, nullptr, &none);
}

}  // namespace host
