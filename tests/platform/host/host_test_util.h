// Small helpers of the host services' tests: a scratch directory, files,
// and processes started and watched from the test.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

extern char** environ;

namespace host_test {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

inline bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Waits (at most about 30 s, so a broken test ends) until a file exists.
inline bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 3000; ++i) {
    if (Exists(path)) return true;
    usleep(10'000);
  }
  return false;
}

// True when the process is gone or a zombie: it runs no more.
inline bool RunsNoMore(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  if (text.empty()) return true;
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Waits (at most about 30 s) until a process runs no more.
inline bool WaitUntilGone(pid_t pid) {
  for (int i = 0; i < 3000; ++i) {
    if (RunsNoMore(pid)) return true;
    usleep(10'000);
  }
  return false;
}

inline pid_t PidInFile(const std::string& path) {
  std::string text = ReadAll(path);
  return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

// A started process whose standard output the test reads.
struct Started {
  pid_t pid = -1;
  int output = -1;
};

inline Started Start(const std::vector<std::string>& argv) {
  int pipeFds[2];
  Started started;
  if (pipe(pipeFds) != 0) return started;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  if (posix_spawn(&started.pid, args[0], &actions, nullptr, args.data(), environ) != 0) started.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  started.output = pipeFds[0];
  return started;
}

// Reads one line of a started process's output.
inline std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

inline int ExitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace host_test
