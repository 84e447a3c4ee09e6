/*
 * Keeps the running program's process group in one variable that a signal handler can read, and
 * blocks the break signals while it is changed.
 */
#include "platform/host/child_group.h"

namespace host {
namespace {

volatile sig_atomic_t runningGroup = 0;

sigset_t BreakSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

BreakSignalsHeld::BreakSignalsHeld() {
  sigset_t held = BreakSignals();
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask instead of unblocking, so nested holds stay in force.
BreakSignalsHeld::~BreakSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void SetRunningGroup(pid_t group) { runningGroup = group; }

pid_t RunningGroup() { return runningGroup; }

}  // namespace host
