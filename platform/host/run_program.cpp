#include "platform/host/run_program.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/host/child_signals.h"
#include "platform/host/local_screen.h"
#include "platform/host/program_timeout.h"
#include "platform/host/running_group.h"
#include "platform/host/signals_held.h"
#include "platform/host/spawn_program.h"
#include "platform/host/wait_program.h"

namespace host {
namespace {

ProgramRun CannotStart(const std::string& program, int err) {
  int status = err == ENOENT || err == ENOTDIR ? kStatusNotFound : kStatusCannotRun;
  return ProgramRun{status, "cannot run " + program + ": " + std::strerror(err)};
}

int SignalStatus(int signal) {
  int kind = signal == SIGINT ? kSignalKindInterrupt : kSignalKindOther;
  return 256 * kind + signal;
}

ProgramRun ResultOf(const std::string& program, const ProgramEnd& end) {
  if (!end.reaped) return ProgramRun{kStatusCannotRun, "lost the exit status of " + program};
  if (WIFEXITED(end.waitStatus)) return ProgramRun{WEXITSTATUS(end.waitStatus), "", end.watchStopped};
  return ProgramRun{SignalStatus(WTERMSIG(end.waitStatus)), "", end.watchStopped};
}

}  // namespace

// SIGCHLD is held from the first start on, so the wait never misses the
// program's end; the break signals are held while the running
// group changes, so a Ctrl-C is passed on to the program or ends the
// checker, never lost in between.
ProgramRun RunHostProgram(const std::string& hostProgram, const std::vector<std::string>& arguments,
                          const ProgramWatch& watch, int startDirFd) {
  FlushLocalScreen();
  std::optional<unsigned> limit = ProgramTimeout();
  const ChildSignals& childSignals = TheChildSignals();
  ProgramOutput output;
  if (int err = OpenProgramOutput(output); err != 0) return CannotStart(hostProgram, err);
  pid_t pid = 0;
  int err = 0;
  {
    BreakSignalsHeld held;
    err = SpawnInOwnSession(hostProgram, arguments, childSignals.children, output.writeEnd, pid, startDirFd);
    if (err == 0) SetRunningGroup(pid);
  }
  CloseWriteEnd(output);
  if (err != 0) {
    FinishProgramOutput(output, std::chrono::milliseconds(0));
    return CannotStart(hostProgram, err);
  }
  ProgramEnd end = WaitForProgram(pid, limit, output, watch);
  BreakSignalsHeld held;
  SetRunningGroup(0);
  ReapProgram(pid, end);
  return ResultOf(hostProgram, end);
}

}  // namespace host
