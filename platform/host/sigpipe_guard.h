// Holds SIGPIPE back while writing to a connection that may have closed, so
// the write fails with EPIPE instead of ending the program. The signal's
// disposition is not touched (outside programs inherit it).
#pragma once

#include <signal.h>

namespace host {

class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

  // Takes away the SIGPIPE that a failed write raised while held back.
  void ConsumePending();

 private:
  sigset_t previous_{};
  bool wasPending_ = false;
};

}  // namespace host
