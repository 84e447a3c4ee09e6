// The terminal's signals. No handler here calls the terminal library: the
// resize and continue handlers only note the signal and write the wake-up
// pipe, and a stop is held pending where the program can see it; the
// program acts on them when it next waits (a stop gives the terminal back,
// stops, and repaints once continued). A fatal signal writes the restore
// sequence, puts the saved modes back and takes its course.
//
// The order of a run: InstallStartSignals before the terminal library
// starts (SIGTSTP is ignored then, so the library installs no handler of
// its own), CatchStopAndContinue once it is fully set up, and
// BeginTeardown / EndTeardown around giving the terminal back, so that no
// resize, stop or continue lands in the middle.
#pragma once

#include <string>

namespace screen {

void SaveTerminalModes(int fd);
void RestoreTerminalModes();
// The bytes that give the terminal back (attributes off, cursor on, normal
// screen), written to fd when a fatal signal arrives.
void SetRestoreText(const std::string& text, int fd);
// Called by the fatal-signal handler once the terminal is given back, before
// the signal takes its course; async-signal-safe calls only.
void SetFatalSignalCleanup(void (*cleanup)());

void InstallStartSignals();
void CatchStopAndContinue();
// SIGWINCH, SIGTSTP and SIGCONT blocked from here to EndTeardown, SIGINT
// and SIGQUIT ignored from here until the process ends, so that a late
// Ctrl-C cannot change the exit status.
void BeginTeardown();
// While a stop has given the terminal back, in its own modes: a Ctrl-C or
// Ctrl-\ typed meanwhile (around the stop itself) is neither a key nor an
// end. CatchInterrupts goes back to catching those that were caught.
void IgnoreInterrupts();
void CatchInterrupts();
// Every handler gone and SIGTSTP ignored again; the blocked signals are
// let through (a stop that came meanwhile is dropped).
void EndTeardown();

// Readable once a resize or continue arrived: poll it beside the keys, and
// empty it when it woke the wait. -1 when there is none.
int SignalWakeFd();
void EmptySignalWake();
// Readable while a stop is pending: poll it beside the keys too. -1 while
// stops are not taken (before CatchStopAndContinue, or SIGTSTP ignored at
// the start).
int StopRequestFd();
// Each true once after its signal.
bool TakeResize();
// A SIGTSTP is pending: no SIGCONT has come since it was sent.
bool TakeStopRequest();
bool TakeContinued();

// SIGWINCH held back while a front end looks for a stop request and acts
// on it.
void BlockResize();
void UnblockResize();

// After a stop request was taken: stops the process by the pending SIGTSTP,
// for a front end that has given the terminal back, and returns once it is
// continued. A SIGCONT that came since the request has dropped the stop in
// the kernel, so the process never waits for a continue that has already
// come.
void StopUntilContinued();

}  // namespace screen
