#include "platform/host/wait_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Blocks until the program has ended, leaving it to be reaped.
void WaitForEnd(pid_t pid) {
  siginfo_t info {};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 60'000 ? 60'000 : static_cast<int>(left);
}

bool HasEnded(pid_t pid) {
  siginfo_t info {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid;
}

// Without a process descriptor the program is looked at every 10 ms.
bool EndedBeforePolling(pid_t pid, Clock::time_point deadline) {
  struct timespec step {0, 10'000'000L};
  while (!HasEnded(pid)) {
    if (Clock::now() >= deadline) return false;
    nanosleep(&step, nullptr);
  }
  return true;
}

// True when the program ended before the deadline.
bool EndedBefore(pid_t pid, Clock::time_point deadline) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return EndedBeforePolling(pid, deadline);
  struct pollfd ended {pidfd, POLLIN, 0};
  bool done = false;
  for (;;) {
    int ready = poll(&ended, 1, MillisecondsUntil(deadline));
    if (ready > 0) done = true;
    if (ready > 0 || (ready == 0 && Clock::now() >= deadline)) break;
    if (ready < 0 && errno != EINTR) break;
  }
  close(pidfd);
  return done || HasEnded(pid);
}

}  // namespace

void WaitUntilEnded(pid_t pid, std::optional<unsigned> limitSeconds) {
  if (limitSeconds && !EndedBefore(pid, Clock::now() + std::chrono::seconds(*limitSeconds))) {
    kill(-pid, SIGKILL);
  }
  WaitForEnd(pid);
}

int ReapProgram(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace host
