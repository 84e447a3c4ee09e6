// The terminal front end on ncursesw: draws the visible buffer as Unicode
// (or the terminal's line-drawing set / ASCII outside UTF-8 locales) in the
// 16 PC colours, sends only changed cells, reads keys from the terminal with
// a short escape delay, and restores the terminal on every way out (normal
// end, exit(), a ProgramEnded caught by RunOnScreen, a fatal signal). A
// stop (SIGTSTP) gives the terminal back until the program is continued;
// the end clears the screen where the terminal has no alternate screen.
//
// A program starts it before InitVideo:
//   if (!screen::StartTerminal()) return 1;
//   InitVideo();
#pragma once

#include <cstdio>
#include <functional>

namespace screen {

struct TerminalOptions {
  bool monochrome = false;  // also set by MERVO_MONO=1 in the environment
  int escapeDelayMs = 25;   // wait for the rest of an escape sequence
  // For measuring and driving the front end without a real terminal: output
  // to this stream, keys from this descriptor, terminal type by this name.
  std::FILE* output = nullptr;
  int inputFd = -1;
  const char* termName = nullptr;
  // Called after each presentation of the screen.
  std::function<void()> onPresent;
  // True when leaving now would lose changes; asked before Ctrl-C leaves a
  // terminal that is too small for the screen.
  std::function<bool()> unsavedChanges;
  // Called when a fatal signal ends the program, once the terminal is given
  // back: async-signal-safe calls only (a temporary file's unlink).
  void (*onFatalSignal)() = nullptr;
};

// Starts the terminal front end with a blank screen. False (with a message on
// stderr) when standard input or output is not a terminal.
bool StartTerminal(TerminalOptions options = {});

// Sends the whole screen again, as after a resize.
void RepaintTerminal();

}  // namespace screen
