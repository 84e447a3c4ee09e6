#include "platform/host/sigpipe_guard.h"

#include <time.h>

namespace host {
namespace {

sigset_t OnlySigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

SigpipeGuard::SigpipeGuard() {
  sigset_t pipe = OnlySigpipe();
  sigset_t pending;
  sigpending(&pending);
  wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
}

SigpipeGuard::~SigpipeGuard() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void SigpipeGuard::ConsumePending() {
  if (wasPending_) return;
  sigset_t pipe = OnlySigpipe();
  struct timespec none {};
  sigtimedwait(&pipe, nullptr, &none);
}

}  // namespace host
