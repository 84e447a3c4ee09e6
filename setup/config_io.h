// The setup program's use of the configuration file: the load at start-up,
// which ends the program on an input/output error, and the save, which
// reports a failure in a window and keeps the program and its changes.
#pragma once

#include "config/config_record.h"
#include "setup/session.h"

void LoadSetupConfigOrEnd(SetupSession& session);

// Saves the session's record to MERVOCK.CFG, the file the checker reads,
// and, once a node digit has been chosen, to that node's MERVO<digit>.CFG as
// well, as the start screen promises. A failed save names its file and
// clears QuitRequested, so the operator comes back to the menu with every
// change still in memory.
void SaveOrReport(SetupSession& session);

// Ends the program with the run-time error report and the error as exit code.
[[noreturn]] void EndWithRuntimeError(int error);
