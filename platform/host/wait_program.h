// Waiting for a started program, with an optional time limit, copying its
// output to the local screen. SIGCHLD is held from before the start
// (TheChildSignals) for the rest of the run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

#include "platform/host/program_output.h"
#include "platform/host/program_watch.h"

namespace host {

struct ProgramEnd {
  int waitStatus = 0;
  bool watchStopped = false;  // ended because the watch asked for it
  bool reaped = false;      // false when the status was lost
};

// How long output is still read once the program has ended.
inline constexpr std::chrono::milliseconds kOutputAfterEnd{200};

// Waits until the program has ended, leaving it to be reaped (its process
// id stays taken until then), meanwhile copying its output. A program still
// running after `limitSeconds` is killed with its whole process group; so is
// one the watch (if any) asks to stop. The watch is asked
// every kWatchPeriod. Once the program has ended, its output is read for at
// most kOutputAfterEnd and the pipe is closed.
ProgramEnd WaitForProgram(pid_t pid, std::optional<unsigned> limitSeconds, ProgramOutput& output,
                          const ProgramWatch& watch);

// Reaps an ended program: fills in its wait status.
void ReapProgram(pid_t pid, ProgramEnd& end);

}  // namespace host
