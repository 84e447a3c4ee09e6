// Waiting for a started program, with an optional time limit.
#pragma once

#include <sys/types.h>

#include <optional>

namespace host {

// Returns when the program has ended (it is not reaped yet). A program still
// running after `limitSeconds` is killed with its whole process group.
void WaitUntilEnded(pid_t pid, std::optional<unsigned> limitSeconds);

// Reaps an ended program; returns its wait status.
int ReapProgram(pid_t pid);

}  // namespace host
