#include "platform/host/wait_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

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

// A descriptor that becomes readable when SIGCHLD arrives (it is held), so
// one poll waits for the program's end and its output together.
int ChildSignalDescriptor() {
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  return signalfd(-1, &child, SFD_CLOEXEC | SFD_NONBLOCK);
}

void TakeChildSignals(int fd) {
  struct signalfd_siginfo info {};
  while (read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
}

// Milliseconds for poll until `wake`, rounded up; -1 (no end) without one.
int PollTimeout(std::optional<Clock::time_point> wake) {
  if (!wake) return -1;
  long long left = std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max() - 1) + 1);
}

// Sleeps until a SIGCHLD, output, a caught signal or `wake`; copies the
// output that has come.
void AwaitEvent(int childSignals, ProgramOutput& output, std::optional<Clock::time_point> wake) {
  struct pollfd wanted[2] = {{childSignals, POLLIN, 0}, {output.readEnd, POLLIN, 0}};
  if (poll(wanted, 2, PollTimeout(wake)) <= 0) return;
  if (wanted[0].revents != 0) TakeChildSignals(childSignals);
  if (wanted[1].revents != 0) CopyProgramOutput(output);
}

}  // namespace

ProgramEnd WaitForProgram(pid_t pid, std::optional<unsigned> limitSeconds, ProgramOutput& output,
                          const ProgramWatch& watch) {
  std::optional<Clock::time_point> deadline;
  if (limitSeconds) deadline = Clock::now() + std::chrono::seconds(*limitSeconds);
  int childSignals = ChildSignalDescriptor();
  // Only a watch, or a missing SIGCHLD descriptor, needs a steady pace;
  // else the wait sleeps until the program, its output or the deadline.
  std::optional<Clock::time_point> nextWatch;
  if (watch || childSignals < 0) nextWatch = Clock::now() + kWatchPeriod;
  ProgramEnd end;
  for (;;) {
    if (HasEnded(pid)) break;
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
    AwaitEvent(childSignals, output, wake);
  }
  if (childSignals >= 0) close(childSignals);
  FinishProgramOutput(output, kOutputAfterEnd);
  return end;
}

void ReapProgram(pid_t pid, ProgramEnd& end) {
  pid_t got = 0;
  while ((got = waitpid(pid, &end.waitStatus, 0)) < 0 && errno == EINTR) {
  }
  end.reaped = got == pid;
}

void KeepChildStatuses() {
  struct sigaction current {};
  if (sigaction(SIGCHLD, nullptr, &current) != 0) return;
  if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGCHLD, &standard, nullptr);
}

}  // namespace host
