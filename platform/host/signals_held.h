// Signals held back (blocked) for the lifetime of an object, and SIGPIPE
// held back while writing to a connection that may have closed.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace host {

class SignalsHeld {
 public:
  explicit SignalsHeld(std::initializer_list<int> signals);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // The signal mask from before.
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_{};
};

// The break signals: SIGINT, SIGQUIT, SIGTERM.
class BreakSignalsHeld : public SignalsHeld {
 public:
  BreakSignalsHeld() : SignalsHeld({SIGINT, SIGQUIT, SIGTERM}) {}
};

// Only a write to a pipe or a socket can raise SIGPIPE; writes to a
// terminal, a file or a device need no guard.
bool RaisesSigpipe(int fd);

// Holds SIGPIPE back so that a write to a closed connection fails with EPIPE
// instead of ending the program. The signal's disposition is not touched
// (outside programs inherit it).
class SigpipeGuard {
 public:
  SigpipeGuard();

  // Takes away the SIGPIPE that a failed write raised while held back (a
  // write that failed otherwise raised none, and nothing is taken).
  void ConsumePending();

 private:
  bool wasPending_ = false;  // raised before: not ours to take away
  SignalsHeld held_{SIGPIPE};
};

}  // namespace host
