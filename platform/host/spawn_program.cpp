#include "platform/host/spawn_program.h"

#include <spawn.h>
#include <unistd.h>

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

}  // namespace

int SpawnInOwnGroup(const std::string& program, const std::vector<std::string>& arguments,
                    const sigset_t& signalMask, int outputFd, pid_t& pid) {
  posix_spawn_file_actions_t files;
  if (int err = posix_spawn_file_actions_init(&files); err != 0) return err;
  posix_spawn_file_actions_adddup2(&files, outputFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, outputFd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  if (int err = posix_spawnattr_init(&attributes); err != 0) {
    posix_spawn_file_actions_destroy(&files);
    return err;
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &signalMask);
  std::vector<char*> argv = ArgumentVector(program, arguments);
  int err = posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return err;
}

}  // namespace host
