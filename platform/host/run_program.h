// Starting an outside program and waiting for it.
//
// The program is started directly, never through a shell: each argument
// reaches it exactly as given, whatever characters it holds. It runs in the
// directory asked for (SpawnInOwnSession) with the checker's environment, in a session and
// process group of its own with standard input on /dev/null (it can ask
// nothing of the node's terminal), and argv[0] is the program path.
#pragma once

#include <string>
#include <vector>

#include "platform/host/program_watch.h"
#include "platform/host/spawn_program.h"

namespace host {

struct ProgramRun {
  // The program's exit code; 127 when it was not found and 126 when it could
  // not be run; 256 * kind + signal number when a signal ended it (kind 1 for
  // SIGINT, 2 for any other signal).
  int status = 0;
  // What went wrong, for the local screen: why it could not be started;
  // else empty.
  std::string failure;
  // True when the watch asked for the program to be stopped (it then counts
  // as ended by SIGKILL).
  bool watchStopped = false;
};

inline constexpr int kStatusNotFound = 127;
inline constexpr int kStatusCannotRun = 126;
inline constexpr int kSignalKindInterrupt = 1;
inline constexpr int kSignalKindOther = 2;

// Standard output and error of the program are a pipe that the checker
// reads while it runs and copies to the local screen with its control
// characters replaced (FilterScreenText); once the program has ended, what
// is left is read for a moment and the pipe closed, so a child it left
// behind cannot hold the run. The watch, when given, is asked every
// kWatchPeriod; answering true kills the program's whole process group.
//
// MERVO_TIMEOUT (default 600 seconds, 0 for no limit): a program still
// running then is killed with its whole process group and counts as ended by
// SIGKILL. Standard output is flushed before the program starts.
ProgramRun RunHostProgram(const std::string& hostProgram, const std::vector<std::string>& arguments,
                          const ProgramWatch& watch = {}, int startDirFd = kCurrentDirectory);

}  // namespace host
