// Starting a program directly (no shell) in a session of its own.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

inline constexpr int kCurrentDirectory = -1;

// Starts the program with argv[0] = its path and the arguments unchanged,
// the environment of this process, the given signal mask, standard input on
// /dev/null and `outputFd` as its standard output and error. It leads a new
// session and process group (id = its pid), so it has no controlling
// terminal: a question it asks fails at once instead of waiting on the
// node's console. It is killed if this process dies. It starts in the
// directory open as `startDirFd`, or in this process's current directory
// (kCurrentDirectory); this process's own stays where it is. Returns once
// the program runs (or could not be started): 0 and the process id, or the
// errno of the start (ENOENT, EACCES, ENOEXEC, ...).
int SpawnInOwnSession(const std::string& program, const std::vector<std::string>& arguments,
                      const sigset_t& signalMask, int outputFd, pid_t& pid,
                      int startDirFd = kCurrentDirectory);

}  // namespace host
