// Starting a program directly (no shell) in a process group of its own.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

// Starts the program with argv[0] = its path and the arguments unchanged,
// the environment of this process, the given signal mask, and `outputFd` as
// its standard output and error. Returns 0 and the process id, or the errno
// of the start (ENOENT, EACCES, ENOEXEC, ...).
int SpawnInOwnGroup(const std::string& program, const std::vector<std::string>& arguments,
                    const sigset_t& signalMask, int outputFd, pid_t& pid);

}  // namespace host
