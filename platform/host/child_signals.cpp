/*
 * Turns SIGCHLD into a readable descriptor, made once on first use, after making sure that ended
 * children can still be waited for.
 */
#include "platform/host/child_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace host {
// A SIGCHLD ignored by whoever started the checker would throw the
// statuses away.
void KeepChildStatuses() {
  struct sigaction current {};
  if (sigaction(SIGCHLD, nullptr, &current) != 0) return;
  if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGCHLD, &standard, nullptr);
}

namespace {

ChildSignals MakeChildSignals() {
  KeepChildStatuses();
  ChildSignals signals;
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &child, &signals.children);
  // If the signal was already blocked on entry, the saved mask holds it too; started programs must
  // not inherit that.
  sigdelset(&signals.children, SIGCHLD);
  signals.fd = signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK);
  return signals;
}

}  // namespace

const ChildSignals& TheChildSignals() {
  static const ChildSignals signals = MakeChildSignals();
  return signals;
}

void TakeChildSignals(const ChildSignals& signals) {
  if (signals.fd < 0) return;
  struct signalfd_siginfo info[8];
  // The descriptor does not block, so the loop ends with a failed read once nothing is pending.
  while (read(signals.fd, info, sizeof info) > 0) {
  }
}

}  // namespace host
