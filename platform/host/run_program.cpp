#include "platform/host/run_program.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/host/child_group.h"
#include "platform/host/local_screen.h"
#include "platform/host/program_timeout.h"
#include "platform/host/spawn_program.h"
#include "platform/host/wait_program.h"

namespace host {
namespace {

ProgramRun CannotStart(const std::string& program, int err) {
  int status = err == ENOENT || err == ENOTDIR ? kStatusNotFound : kStatusCannotRun;
  return ProgramRun{status, "cannot run " + program + ": " + std::strerror(err)};
}

int StatusOfWait(int wait) {
  if (WIFEXITED(wait)) return WEXITSTATUS(wait);
  int signal = WTERMSIG(wait);
  int kind = signal == SIGINT ? kSignalKindInterrupt : kSignalKindOther;
  return 256 * kind + signal;
}

}  // namespace

ProgramRun RunHostProgram(const std::string& hostProgram, const std::vector<std::string>& arguments) {
  FlushLocalScreen();
  std::optional<unsigned> limit = ProgramTimeout();
  pid_t pid = 0;
  int err = 0;
  {
    BreakSignalsHeld held;
    err = SpawnInOwnGroup(hostProgram, arguments, held.Previous(), pid);
    if (err == 0) SetRunningGroup(pid);
  }
  if (err != 0) return CannotStart(hostProgram, err);
  WaitUntilEnded(pid, limit);
  BreakSignalsHeld held;
  SetRunningGroup(0);
  return ProgramRun{StatusOfWait(ReapProgram(pid)), ""};
}

}  // namespace host
