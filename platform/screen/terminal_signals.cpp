#include "platform/screen/terminal_signals.h"

#include <fcntl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace screen {
namespace {

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
constexpr int kScreenSignals[] = {SIGWINCH, SIGCONT};

termios savedModes;
int savedFd = -1;
char restoreText[256];
std::size_t restoreLength = 0;
int restoreFd = -1;
void (*fatalCleanup)() = nullptr;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;
// Readable while a SIGTSTP is pending: the signal is kept blocked, with its
// default action, until the terminal is given back (see StopUntilContinued).
int stopFd = -1;
// Written by the handlers, so that a wait for keys that began just after
// the flags were last looked at still wakes up.
int wake[2] = {-1, -1};
// What each fatal signal did before the handler here took it: the default
// action, or a sanitizer's handler that reports the crash.
struct sigaction previous[NSIG];
bool caught[NSIG];
bool stopIgnoredAtStart = false;

void Wake() {
  if (wake[1] < 0) return;
  char byte = 1;
  ssize_t ignored = write(wake[1], &byte, 1);
  (void)ignored;
}

void OnScreenSignal(int signal) {
  int savedErrno = errno;
  if (signal == SIGWINCH) resized = 1;
  if (signal == SIGCONT) continued = 1;
  Wake();
  errno = savedErrno;
}

bool IsFault(int signal) { return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE; }

// Only async-signal-safe calls: write, tcsetattr, sigaction, raise, and
// the cleanup's own. The signal then goes to what handled it before: a
// crash keeps its report and its core. A fault the kernel raised recurs at
// the same instruction once the handler returns, with its own details; a
// sent signal is sent again.
void OnFatal(int signal, siginfo_t* info, void*) {
  if (restoreFd >= 0 && restoreLength > 0) {
    ssize_t ignored = write(restoreFd, restoreText, restoreLength);
    (void)ignored;
  }
  if (savedFd >= 0) tcsetattr(savedFd, TCSANOW, &savedModes);
  if (fatalCleanup != nullptr) fatalCleanup();
  sigaction(signal, &previous[signal], nullptr);
  caught[signal] = false;
  if (!(IsFault(signal) && info != nullptr && info->si_code > 0)) raise(signal);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

// The two handlers never run inside one another.
void HandleScreenSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = OnScreenSignal;
  sigemptyset(&action.sa_mask);
  for (int other : kScreenSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

struct sigaction FatalAction() {
  struct sigaction action {};
  action.sa_sigaction = OnFatal;
  sigemptyset(&action.sa_mask);
  for (int other : kFatalSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_SIGINFO;
  return action;
}

// A signal ignored when the program started (nohup, a background job)
// stays ignored.
void CatchFatal(int signal) {
  struct sigaction before {};
  sigaction(signal, nullptr, &before);
  if (before.sa_handler == SIG_IGN) return;
  previous[signal] = before;
  struct sigaction action = FatalAction();
  caught[signal] = sigaction(signal, &action, nullptr) == 0;
}

void ReleaseFatal(int signal) {
  if (caught[signal]) sigaction(signal, &previous[signal], nullptr);
  caught[signal] = false;
}

void MaskSignals(int how, std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  sigprocmask(how, &set, nullptr);
}

void MaskScreenSignals(int how) { MaskSignals(how, {SIGWINCH, SIGTSTP, SIGCONT}); }

bool StopPending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP) == 1;
}

bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void SaveTerminalModes(int fd) {
  savedFd = tcgetattr(fd, &savedModes) == 0 ? fd : -1;
}

void RestoreTerminalModes() {
  if (savedFd >= 0) tcsetattr(savedFd, TCSANOW, &savedModes);
}

void SetRestoreText(const std::string& text, int fd) {
  restoreLength = text.size() < sizeof restoreText ? text.size() : sizeof restoreText;
  std::memcpy(restoreText, text.data(), restoreLength);
  restoreFd = fd;
}

void SetFatalSignalCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

// SIGTSTP ignored by whoever started the program stays ignored; the look is
// taken once, as every end leaves it ignored.
void InstallStartSignals() {
  static bool looked = false;
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  if (!looked) stopIgnoredAtStart = stop.sa_handler == SIG_IGN;
  looked = true;
  Handle(SIGTSTP, SIG_IGN);
  resized = 0;
  continued = 0;
  if (wake[0] < 0 && pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
  HandleScreenSignal(SIGWINCH);
  for (int signal : kFatalSignals) CatchFatal(signal);
}

// SIGTSTP is held pending, not caught, so that the stop the program takes
// is the one that was sent: a SIGCONT that comes before it drops it in the
// kernel, at whatever moment.
void CatchStopAndContinue() {
  if (!stopIgnoredAtStart) {
    MaskSignals(SIG_BLOCK, {SIGTSTP});
    Handle(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    if (stopFd < 0) stopFd = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
  }
  HandleScreenSignal(SIGCONT);
}

void BeginTeardown() {
  MaskScreenSignals(SIG_BLOCK);
  Handle(SIGINT, SIG_IGN);
  Handle(SIGQUIT, SIG_IGN);
  caught[SIGINT] = false;
  caught[SIGQUIT] = false;
}

void IgnoreInterrupts() {
  for (int signal : {SIGINT, SIGQUIT}) {
    if (caught[signal]) Handle(signal, SIG_IGN);
  }
}

void CatchInterrupts() {
  struct sigaction action = FatalAction();
  for (int signal : {SIGINT, SIGQUIT}) {
    if (caught[signal]) sigaction(signal, &action, nullptr);
  }
}

void EndTeardown() {
  Handle(SIGTSTP, SIG_IGN);
  Handle(SIGWINCH, SIG_DFL);
  Handle(SIGCONT, SIG_DFL);
  for (int signal : kFatalSignals) ReleaseFatal(signal);
  restoreFd = -1;
  fatalCleanup = nullptr;
  for (int* fd : {&wake[0], &wake[1], &stopFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  resized = 0;
  continued = 0;
  MaskScreenSignals(SIG_UNBLOCK);
}

void BlockResize() { MaskSignals(SIG_BLOCK, {SIGWINCH}); }
void UnblockResize() { MaskSignals(SIG_UNBLOCK, {SIGWINCH}); }

int SignalWakeFd() { return wake[0]; }
int StopRequestFd() { return stopFd; }

void EmptySignalWake() {
  char bytes[64];
  while (wake[0] >= 0 && read(wake[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeResize() { return Take(resized); }
// Without the signal descriptor (none could be made) a stop is still seen
// at the next wake-up for a key or another signal.
bool TakeStopRequest() { return StopPending(); }
bool TakeContinued() { return Take(continued); }

// The pending SIGTSTP is let through alone, and with its default action it
// stops the process there. A SIGCONT sent since has already dropped it, so
// the process never waits for a continue that has come.
void StopUntilContinued() {
  MaskSignals(SIG_UNBLOCK, {SIGTSTP});  // the process stops here
  MaskSignals(SIG_BLOCK, {SIGTSTP});
}

}  // namespace screen
