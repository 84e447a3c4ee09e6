#include "tests/support/pty_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

PtyRun StartInPty(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                  int rows, int cols) {
  PtyRun run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  run.child = forkpty(&run.master, nullptr, nullptr, &size);
  if (run.child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return run;
}

bool ReadUntil(PtyRun& run, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd input{run.master, POLLIN, 0};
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
  ReadUntil(run, [] { return false; });
  int status = 0;
  waitpid(run.child, &status, 0);
  return status;
}
