/*
 * Blocks signals in the calling thread and restores its former mask on destruction. As the whole
 * mask is put back, nested objects must end in reverse order.
 */
#include "platform/host/signals_held.h"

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

SignalsHeld::SignalsHeld(std::initializer_list<int> signals) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : signals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

// A descriptor that fstat cannot examine counts as one that may raise the signal.
bool RaisesSigpipe(int fd) {
  struct stat info {};
  return fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

// wasPending_ is declared ahead of held_, so the pending state is read before SIGPIPE is blocked.
SigpipeGuard::SigpipeGuard() : wasPending_(SigpipePending()) {}

void SigpipeGuard::ConsumePending() {
  if (wasPending_) return;
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // A zero timeout makes sigtimedwait return at once when nothing is pending.
  struct timespec none {};
  sigtimedwait(&pipe, nullptr, &none);
}

}  // namespace host
