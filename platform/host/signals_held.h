// Signals held back (blocked) for the lifetime of an object.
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

}  // namespace host
