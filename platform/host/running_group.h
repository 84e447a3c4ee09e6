// The process group of the outside program that is running now, shared
// between RunHostProgram and the break handlers, which pass Ctrl-C on to it.
#pragma once

#include <sys/types.h>

namespace host {

// Sets the group (0 for none) that the break handlers pass signals on to.
// Call it only while the break signals are held (BreakSignalsHeld).
void SetRunningGroup(pid_t group);
pid_t RunningGroup();

}  // namespace host
