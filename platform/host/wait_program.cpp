#include "platform/host/wait_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/host/child_signals.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

bool HasEnded(pid_t pid) {
  siginfo_t info {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return true;  // no such child: nothing to wait for
  }
  return info.si_pid == pid;
}

// Milliseconds for poll until `wake`, rounded up; -1 (no end) without one.
int PollTimeout(std::optional<Clock::time_point> wake) {
  if (!wake) return -1;
  long long left = std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max() - 1) + 1);
}

// Sleeps until a SIGCHLD, output, a caught signal or `wake`; copies the
// output that has come. True when a SIGCHLD came.
bool AwaitEvent(const ChildSignals& signals, ProgramOutput& output, std::optional<Clock::time_point> wake) {
  struct pollfd wanted[2] = {{signals.fd, POLLIN, 0}, {output.readEnd, POLLIN, 0}};
  if (poll(wanted, 2, PollTimeout(wake)) <= 0) return false;
  if (wanted[1].revents != 0) CopyProgramOutput(output);
  if (wanted[0].revents == 0) return false;
  TakeChildSignals(signals);
  return true;
}

}  // namespace

// The program is looked at only after a SIGCHLD: its end raises one, which
// stays pending while SIGCHLD is held, so none is missed, and a wake for
// output costs no look.
ProgramEnd WaitForProgram(pid_t pid, std::optional<unsigned> limitSeconds, ProgramOutput& output,
                          const ProgramWatch& watch) {
  std::optional<Clock::time_point> deadline;
  if (limitSeconds) deadline = Clock::now() + std::chrono::seconds(*limitSeconds);
  const ChildSignals& signals = TheChildSignals();
  // Only a watch, or a missing SIGCHLD descriptor, needs a steady pace;
  // else the wait sleeps until the program, its output or the deadline.
  std::optional<Clock::time_point> nextWatch;
  if (watch || signals.fd < 0) nextWatch = Clock::now() + kWatchPeriod;
  ProgramEnd end;
  bool look = signals.fd < 0;
  for (;;) {
    if (look && HasEnded(pid)) break;
    look = signals.fd < 0;
    Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) {
      kill(-pid, SIGKILL);
      deadline.reset();
      continue;
    }
    if (nextWatch && now >= *nextWatch) {
      nextWatch = now + kWatchPeriod;
      if (watch && !end.watchStopped && watch()) {
        end.watchStopped = true;
        kill(-pid, SIGKILL);
        continue;
      }
    }
    std::optional<Clock::time_point> wake = nextWatch;
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    if (AwaitEvent(signals, output, wake)) look = true;
  }
  FinishProgramOutput(output, kOutputAfterEnd);
  return end;
}

void ReapProgram(pid_t pid, ProgramEnd& end) {
  pid_t got = 0;
  while ((got = waitpid(pid, &end.waitStatus, 0)) < 0 && errno == EINTR) {
  }
  end.reaped = got == pid;
}

}  // namespace host
