#include "platform/host/spawn_program.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace host {
namespace {

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Everything the child needs, made before the fork: between fork and exec
// the child allocates nothing and calls only async-signal-safe functions.
struct ChildPlan {
  const char* program;
  char* const* argv;
  const sigset_t* signalMask;
  int outputFd;
  int startReport;  // write end of the pipe that carries a failed start's errno
  pid_t parent;
  int startDirFd;
};

[[noreturn]] void FailStart(const ChildPlan& plan, int err) {
  while (write(plan.startReport, &err, sizeof err) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The checker's own handlers must not run in the child: a signal that was
// held until the exec would run them here.
void DefaultCaughtSignals() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_IGN || current.sa_handler == SIG_DFL) continue;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, nullptr);
  }
}

int InputOnNull() {
  int null = open("/dev/null", O_RDONLY);
  if (null < 0) return errno;
  if (null == STDIN_FILENO) return 0;
  int err = dup2(null, STDIN_FILENO) < 0 ? errno : 0;
  close(null);
  return err;
}

[[noreturn]] void StartChild(const ChildPlan& plan) {
  if (setsid() < 0) FailStart(plan, errno);
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailStart(plan, errno);
  // The checker may have died before the line above: then nobody waits.
  if (getppid() != plan.parent) _exit(127);
  if (dup2(plan.outputFd, STDOUT_FILENO) < 0 || dup2(plan.outputFd, STDERR_FILENO) < 0) FailStart(plan, errno);
  if (int err = InputOnNull(); err != 0) FailStart(plan, err);
  if (plan.startDirFd != kCurrentDirectory && fchdir(plan.startDirFd) != 0) FailStart(plan, errno);
  DefaultCaughtSignals();
  sigprocmask(SIG_SETMASK, plan.signalMask, nullptr);
  execve(plan.program, plan.argv, environ);
  FailStart(plan, errno);
}

// 0 once the exec closed the pipe, else the errno the child sent.
int StartError(int reportFd) {
  int err = 0;
  ssize_t got = 0;
  while ((got = read(reportFd, &err, sizeof err)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof err) ? err : 0;
}

void ReapFailedStart(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int SpawnInOwnSession(const std::string& program, const std::vector<std::string>& arguments,
                      const sigset_t& signalMask, int outputFd, pid_t& pid, int startDirFd) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  ChildPlan plan{program.c_str(), argv.data(), &signalMask, outputFd, report[1], getpid(), startDirFd};
  pid_t child = fork();
  if (child == 0) StartChild(plan);
  int forkError = child < 0 ? errno : 0;
  close(report[1]);
  // Waiting for the exec means the program's session exists before its
  // group is handed to the break handlers.
  int err = child < 0 ? forkError : StartError(report[0]);
  close(report[0]);
  if (child > 0 && err != 0) ReapFailedStart(child);
  if (err == 0) pid = child;
  return err;
}

}  // namespace host
