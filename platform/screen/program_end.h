// Ending a program on the screen. Whatever decides the end deep inside (a
// fatal error written on the screen, the terminal gone, Ctrl-C on a window
// too small) throws ProgramEnded; the program's main runs under RunOnScreen,
// which gives the terminal back, leaves the message readable on it and
// returns the exit code. ShutdownScreen is also installed for exit(), so
// every normal end restores the terminal.
#pragma once

#include <functional>
#include <string>

namespace screen {

struct ProgramEnded {
  int exitCode;
  // Shown on the plain terminal once it is restored (may be empty); a line
  // end is added when it has none.
  std::string message;
};

// Presents the screen as it stands, so its last state is seen, and throws
// ProgramEnded with exitCode and message.
[[noreturn]] void Halt(int exitCode, std::string message);

// Runs body, then gives the terminal back, with the message of the
// ProgramEnded that body threw, if any. Returns body's result or the end's
// exit code.
int RunOnScreen(const std::function<int()>& body);

// Gives the terminal back now (idempotent); exit() calls it too.
void ShutdownScreen();

}  // namespace screen
