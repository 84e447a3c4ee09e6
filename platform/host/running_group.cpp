/*
 * Keeps one process group number where signal handlers can read it.
 */
#include "platform/host/running_group.h"

#include <signal.h>

namespace host {
namespace {

// This type lets a handler read the value whole, even between two steps of the main code.
volatile sig_atomic_t runningGroup = 0;

}  // namespace

void SetRunningGroup(pid_t group) { runningGroup = group; }

pid_t RunningGroup() { return runningGroup; }

}  // namespace host
