// Holds SIGPIPE back while writing to a connection that may have closed, so
// the write fails with EPIPE instead of ending the program. The signal's
// disposition is not touched (outside programs inherit it).
#pragma once

#include "platform/host/signals_held.h"

namespace host {

// Only a write to a pipe or a socket can raise SIGPIPE; writes to a
// terminal, a file or a device need no guard.
bool RaisesSigpipe(int fd);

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
