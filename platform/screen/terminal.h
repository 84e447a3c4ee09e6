// The terminal front end on ncursesw: draws the visible buffer as Unicode
// (or the terminal's line-drawing set / ASCII outside UTF-8 locales) in the
// 16 PC colours, sends only changed cells, reads keys from the terminal with
// a short escape delay, and restores the terminal on every way out.
#pragma once

namespace screen {

struct TerminalOptions {
  bool monochrome = false;  // also set by MERVO_MONO=1 in the environment
  int escapeDelayMs = 25;   // wait for the rest of an escape sequence
};

// Starts the terminal front end. False (with a message on stderr) when
// standard input or output is not a terminal.
bool StartTerminal(TerminalOptions options = {});

}  // namespace screen
