/*
 * Runs a program on a pseudo-terminal made by forkpty and gathers its output in PtyRun::output. A
 * starter fills in master and child, ReadUntil drains the master, and WaitForEnd or EndsWithin
 * drains it and reaps the child. In the job variant child is a waiting parent and job is the
 * program itself, whose id comes back over a pipe.
 */
#include "tests/support/pty_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// Runs in the forked child, so the test's own environment stays as it was. The given settings come
// last and can override TERM and LANG.
void SetEnvironment(const std::vector<std::pair<std::string, std::string>>& env) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
}

// In the pseudo-terminal's session leader: the program as its foreground
// job, its process id written to report.
[[noreturn]] void RunAsJob(const std::string& program, int report) {
  // tcsetpgrp from a background group raises SIGTTOU, which would stop the caller. The job
  // inherits the ignored signal and restores the default before exec, since ignored signals
  // survive exec.
  signal(SIGTTOU, SIG_IGN);
  pid_t job = fork();
  if (job == 0) {
    // Parent and job both set the group and the foreground, so the order in which they run after
    // fork does not matter.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (job < 0) _exit(126);
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (write(report, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(126);
  int status = 0;
  // Without WUNTRACED a stopped job does not end this wait.
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) _exit(126);
  }
  // A job killed by SIGTERM (15) gives 128 + 15 = 143.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

PtyRun StartInPty(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                  int rows, int cols) {
  PtyRun run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  run.child = forkpty(&run.master, nullptr, nullptr, &size);
  if (run.child == 0) {
    SetEnvironment(env);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return run;
}

PtyRun StartJobInPty(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                     int rows, int cols) {
  PtyRun run;
  int report[2];
  if (pipe(report) != 0) return run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  run.child = forkpty(&run.master, nullptr, nullptr, &size);
  if (run.child == 0) {
    close(report[0]);
    SetEnvironment(env);
    RunAsJob(program, report[1]);
  }
  // With this write end closed, the read below sees end of file if the leader exits before
  // reporting, instead of blocking.
  close(report[1]);
  if (run.child > 0 && read(report[0], &run.job, sizeof run.job) != static_cast<ssize_t>(sizeof run.job)) run.job = -1;
  close(report[0]);
  return run;
}

bool ReadUntil(PtyRun& run, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd input{run.master, POLLIN, 0};
    // The 20 ms limit lets done() and the deadline be checked again while the program is silent.
    if (poll(&input, 1, 20) <= 0) continue;
    char bytes[4096];
    ssize_t count = read(run.master, bytes, sizeof bytes);
    if (count <= 0) return done();
    run.output.append(bytes, static_cast<std::size_t>(count));
  }
  return true;
}

bool ReadUntilText(PtyRun& run, const std::string& text) {
  return ReadUntil(run, [&] { return run.output.find(text) != std::string::npos; });
}

bool SendToPty(const PtyRun& run, const std::string& bytes) {
  return write(run.master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int WaitForEnd(PtyRun& run) {
  // Drains first, because a program blocked on a full terminal could not exit.
  ReadUntil(run, [] { return false; });
  int status = 0;
  waitpid(run.child, &status, 0);
  return status;
}

bool EndsWithin(PtyRun& run, int seconds, int& status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    pid_t ended = waitpid(run.child, &status, WNOHANG);
    if (ended == run.child) {
      ReadUntil(run, [] { return false; });
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    pollfd input{run.master, POLLIN, 0};
    if (poll(&input, 1, 20) > 0) {
      char bytes[4096];
      ssize_t count = read(run.master, bytes, sizeof bytes);
      if (count > 0) run.output.append(bytes, static_cast<std::size_t>(count));
    }
  }
  // The job has its own process group, which killing the child would not reach; the negative id
  // signals that whole group.
  if (run.job > 0) kill(-run.job, SIGKILL);
  kill(run.child, SIGKILL);
  waitpid(run.child, &status, 0);
  return false;
}
