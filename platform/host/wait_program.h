// Waiting for a started program, with an optional time limit. SIGCHLD must
// be held (blocked) from before the start until the program is reaped.
#pragma once

#include <sys/types.h>

#include <optional>

namespace host {

struct ProgramEnd {
  int waitStatus = 0;
  int terminalStop = 0;  // SIGTTIN or SIGTTOU when it stopped for the terminal
  bool reaped = false;   // false when the status was lost
};

// Waits until the program has ended, leaving it to be reaped (its process
// id stays taken until then). A program still running
// after `limitSeconds` is killed with its whole process group; so is one
// that stops to wait for the terminal, which it cannot have in a group of
// its own.
ProgramEnd WaitForProgram(pid_t pid, std::optional<unsigned> limitSeconds);

// Reaps an ended program: fills in its wait status.
void ReapProgram(pid_t pid, ProgramEnd& end);

// Makes sure the statuses of ended programs are kept for this process (a
// SIGCHLD ignored by whoever started it would throw them away).
void KeepChildStatuses();

}  // namespace host
