#include "platform/host/local_screen.h"

#include <unistd.h>

#include <cstdio>

#include "platform/host/signals_held.h"
#include "platform/host/write_all.h"

namespace host {

// Each text goes to standard output at once, with no buffer that a run
// ended by a signal would lose. A screen that is gone (a closed pipe) takes
// nothing more but does not end the run.
void WriteLocalScreen(std::string_view text) {
  if (text.empty()) return;
  std::fflush(stdout);
  // Looked at once: the checker's standard output stays what it started with.
  static const bool mayRaise = RaisesSigpipe(STDOUT_FILENO);
  if (!mayRaise) {
    WriteAll(STDOUT_FILENO, text);
    return;
  }
  SigpipeGuard guard;
  if (WriteAll(STDOUT_FILENO, text) != 0) guard.ConsumePending();
}

void FlushLocalScreen() { std::fflush(stdout); }

void ClearLocalScreen() {
  if (isatty(STDOUT_FILENO) != 1) return;
  WriteLocalScreen("\x1b[H\x1b[2J");
}

}  // namespace host
