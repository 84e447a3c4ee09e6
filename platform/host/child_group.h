// The process group of the outside program that is running now, shared
// between RunHostProgram and the break handlers, which pass Ctrl-C on to it.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace host {

// The break signals (SIGINT, SIGQUIT, SIGTERM) held back for the lifetime of
// the object, so the running group can be changed without a handler seeing
// half of it.
class BreakSignalsHeld {
 public:
  BreakSignalsHeld();
  ~BreakSignalsHeld();
  BreakSignalsHeld(const BreakSignalsHeld&) = delete;
  BreakSignalsHeld& operator=(const BreakSignalsHeld&) = delete;

  // The signal mask from before, which a started program gets.
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_{};
};

// Sets the group (0 for none) that the break handlers pass signals on to.
// Call it only while the break signals are held.
void SetRunningGroup(pid_t group);
pid_t RunningGroup();

}  // namespace host
