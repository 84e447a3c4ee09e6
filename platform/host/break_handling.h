// The signals that end the checker, and the hang-up that does not.
//
// SIGINT and SIGQUIT (Ctrl-C, Ctrl-Break) while an outside program runs
// (RunHostProgram) are passed on to the program's process group: they stop
// the program and the run goes on. At any other time, and SIGTERM at any
// time, the program's group is killed and waited for, the test directory
// is emptied when this run holds it (EmptyTestDirOnBreak), a move's
// temporary file is removed, and the checker ends with exit code 255.
//
// SIGHUP is the caller hanging up: it only marks the caller's line as gone
// (CallerHungUp); the checking goes on without the line.
#pragma once

namespace host {

inline constexpr int kBreakExitCode = 255;

void InstallBreakHandlers();

// The test directory (an open descriptor) that a break empties, keeping the
// entry named `keep` (a text that lives for the whole run); -1 for none.
// Set while this run holds the directory's lock, so that no other node's
// files are removed.
void EmptyTestDirOnBreak(int directoryFd, const char* keep);

// True once SIGHUP arrived.
bool CallerHungUp();

}  // namespace host
