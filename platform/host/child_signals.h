// SIGCHLD for the whole run: held (blocked) from the first outside program
// on and read through one descriptor (signalfd), so that the wait for each
// program sleeps in one poll with its output and never misses its end.
#pragma once

#include <signal.h>

namespace host {

struct ChildSignals {
  int fd = -1;         // readable when SIGCHLD is pending; -1 when none could be made
  sigset_t children{}; // the mask to start programs with: SIGCHLD not held
};

// Holds SIGCHLD and opens the descriptor at the first call; later calls
// return the same, and the statuses of ended programs are kept.
const ChildSignals& TheChildSignals();

// Makes sure the statuses of ended programs are kept for this process (a
// SIGCHLD ignored by whoever started it would throw them away).
void KeepChildStatuses();

// Takes every pending SIGCHLD, so the next poll wakes for a new one only.
void TakeChildSignals(const ChildSignals& signals);

}  // namespace host
