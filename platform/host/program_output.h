// The pipe that carries an outside program's standard output and error to
// the checker, which copies them to the local screen made safe
// (FilterScreenText). Nothing of it reaches the caller or the log.
#pragma once

#include <chrono>

#include "platform/host/screen_text_filter.h"

namespace host {

struct ProgramOutput {
  // The checker's end, read only once poll finds it readable: it blocks as
  // the program's end does (a program's writes to a non-blocking pipe
  // could fail), and needs no change of its flags. -1 once closed.
  int readEnd = -1;
  int writeEnd = -1;  // the program's end, closed in the checker once it runs
  ScreenTextFilter filter;
};

// Opens the pipe, both ends closed on exec. Returns 0 or the errno.
int OpenProgramOutput(ProgramOutput& output);

// Closes the checker's copy of the program's end (after the start).
void CloseWriteEnd(ProgramOutput& output);

// Copies one read's worth to the local screen; call it only when poll
// finds the pipe readable. At the end of the output (every writer gone) or
// on a read error the checker's end is closed.
void CopyProgramOutput(ProgramOutput& output);

// After the program has ended: copies what is left for at most `budget`,
// then closes the pipe, so that a child it left behind holding the pipe
// open holds neither the run nor a pipeline behind the checker.
void FinishProgramOutput(ProgramOutput& output, std::chrono::milliseconds budget);

}  // namespace host
