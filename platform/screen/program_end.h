// Ending the program from inside the screen: the terminal is given back and a
// closing message stays readable on it. Also installed for exit(), so every
// normal end restores the terminal.
#pragma once

#include <string>

namespace screen {

// Text to show on the plain terminal once it is restored (for example a
// fatal error that was written on the full screen); a line end is added
// when it has none. Replaces earlier text.
void LeaveMessage(const std::string& text);

// Presents the screen, gives the terminal back and ends the program with
// exitCode. On the headless front end it throws ProgramEnded instead, so a
// test can look at the screen and the code.
[[noreturn]] void Halt(int exitCode);

struct ProgramEnded {
  int exitCode;
};

// Gives the terminal back now (idempotent); exit() calls it too.
void ShutdownScreen();

}  // namespace screen
