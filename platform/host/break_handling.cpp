#include "platform/host/break_handling.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/break_removal.h"
#include "platform/dos/temp_files.h"
#include "platform/host/running_group.h"

namespace host {
namespace {

volatile sig_atomic_t testDirFd = -1;
const char* volatile testDirKeep = nullptr;
volatile sig_atomic_t hungUp = 0;

// How long a break waits for the members of a killed group to be gone, so
// that none writes into the test directory once it was emptied.
constexpr int kGoneChecks = 200;
constexpr long kGoneCheckNanoseconds = 5'000'000;

void KillGroupAndWait(pid_t group) {
  kill(-group, SIGKILL);
  while (waitpid(-group, nullptr, 0) > 0 || errno == EINTR) {
  }
  struct timespec pause {0, kGoneCheckNanoseconds};
  for (int check = 0; check < kGoneChecks && kill(-group, 0) == 0; ++check) nanosleep(&pause, nullptr);
}

// Only async-signal-safe calls: kill, waitpid, nanosleep, the directory
// calls of the emptying, unlink and _exit.
void OnBreak(int signal) {
  pid_t group = RunningGroup();
  if (group != 0 && signal != SIGTERM) {
    kill(-group, signal);
    return;
  }
  if (group != 0) KillGroupAndWait(group);
  if (testDirFd >= 0) dos::EmptyDirectoryInHandler(testDirFd, testDirKeep);
  dos::RemovePendingTempFile();
  _exit(kBreakExitCode);
}

void OnHangUp(int) { hungUp = 1; }

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGQUIT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallBreakHandlers() {
  Handle(SIGINT, OnBreak);
  Handle(SIGQUIT, OnBreak);
  Handle(SIGTERM, OnBreak);
  Handle(SIGHUP, OnHangUp);
}

// The descriptor goes last when set and first when cleared, so a break in
// between never empties without the entry to keep.
void EmptyTestDirOnBreak(int directoryFd, const char* keep) {
  if (directoryFd < 0) {
    testDirFd = -1;
    return;
  }
  testDirKeep = keep;
  testDirFd = directoryFd;
}

bool CallerHungUp() { return hungUp != 0; }

}  // namespace host
