#include "platform/host/break_handling.h"

#include <signal.h>
#include <unistd.h>

#include "platform/dos/temp_files.h"
#include "platform/host/running_group.h"

namespace host {
namespace {

// Only async-signal-safe calls: kill, unlink and _exit. A move's named
// temporary file goes with the checker.
void OnBreak(int signal) {
  pid_t group = RunningGroup();
  if (group == 0) {
    dos::RemovePendingTempFile();
    _exit(kBreakExitCode);
  }
  if (signal == SIGTERM) {
    kill(-group, SIGKILL);
    _exit(kBreakExitCode);
  }
  kill(-group, signal);
}

void Handle(int signal) {
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGQUIT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallBreakHandlers() {
  Handle(SIGINT);
  Handle(SIGQUIT);
  Handle(SIGTERM);
}

}  // namespace host
