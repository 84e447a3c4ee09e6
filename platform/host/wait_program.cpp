#include "platform/host/wait_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <chrono>

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

enum class State { Running, Stopped, Ended };

State StateOf(pid_t pid, int& stopSignal) {
  siginfo_t info {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0) {
    return State::Ended;  // no such child: nothing to wait for
  }
  if (info.si_pid != pid) return State::Running;
  if (info.si_code != CLD_STOPPED) return State::Ended;
  stopSignal = info.si_status;
  waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG);  // takes the report
  return State::Stopped;
}

bool IsTerminalStop(int signal) { return signal == SIGTTIN || signal == SIGTTOU; }

// Sleeps until a SIGCHLD, a caught signal or the deadline.
void AwaitChildSignal(std::optional<Clock::time_point> deadline) {
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  if (!deadline) {
    sigwaitinfo(&child, nullptr);
    return;
  }
  auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now()).count();
  if (left <= 0) return;
  struct timespec wait {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
  sigtimedwait(&child, nullptr, &wait);
}

}  // namespace

ProgramEnd WaitForProgram(pid_t pid, std::optional<unsigned> limitSeconds) {
  std::optional<Clock::time_point> deadline;
  if (limitSeconds) deadline = Clock::now() + std::chrono::seconds(*limitSeconds);
  ProgramEnd end;
  for (;;) {
    int stopSignal = 0;
    State state = StateOf(pid, stopSignal);
    if (state == State::Ended) break;
    if (state == State::Stopped && IsTerminalStop(stopSignal) && end.terminalStop == 0) {
      end.terminalStop = stopSignal;
      kill(-pid, SIGKILL);
      continue;
    }
    if (deadline && Clock::now() >= *deadline) {
      kill(-pid, SIGKILL);
      deadline.reset();
      continue;
    }
    AwaitChildSignal(deadline);
  }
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
