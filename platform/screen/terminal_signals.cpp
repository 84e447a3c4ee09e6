#include "platform/screen/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace screen {
namespace {

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

termios savedModes;
int savedFd = -1;
char restoreText[256];
std::size_t restoreLength = 0;
int restoreFd = -1;
volatile std::sig_atomic_t resized = 0;
// Written by the resize handler, so that a wait for keys that began just
// after the flag was last looked at still wakes up.
int resizeWake[2] = {-1, -1};

void OnResize(int) {
  int savedErrno = errno;
  resized = 1;
  if (resizeWake[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(resizeWake[1], &byte, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

// Only async-signal-safe calls: write, tcsetattr, signal, raise.
void OnFatal(int signal) {
  if (restoreFd >= 0 && restoreLength > 0) {
    ssize_t ignored = write(restoreFd, restoreText, restoreLength);
    (void)ignored;
  }
  if (savedFd >= 0) tcsetattr(savedFd, TCSANOW, &savedModes);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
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

void InstallSignalHandlers() {
  if (resizeWake[0] < 0 && pipe2(resizeWake, O_NONBLOCK | O_CLOEXEC) != 0) resizeWake[0] = resizeWake[1] = -1;
  Handle(SIGWINCH, OnResize);
  for (int signal : kFatalSignals) Handle(signal, OnFatal);
}

void RemoveSignalHandlers() {
  Handle(SIGWINCH, SIG_DFL);
  for (int signal : kFatalSignals) Handle(signal, SIG_DFL);
  restoreFd = -1;
  for (int& fd : resizeWake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int ResizeWakeFd() { return resizeWake[0]; }

void EmptyResizeWake() {
  char bytes[64];
  while (resizeWake[0] >= 0 && read(resizeWake[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

}  // namespace screen
