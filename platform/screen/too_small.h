// While the terminal is smaller than the 80 x 25 screen: the message shown
// in its place, and what a key does meanwhile. Only Ctrl-C acts, leaving the
// program, after a yes-or-no question when there are changes not saved.
#pragma once

#include <string>
#include <vector>

#include "platform/screen/keyboard.h"

namespace screen {

struct TooSmallState {
  bool asking = false;  // the question to leave without saving is shown
};

enum class TooSmallAction { kNothing, kRedraw, kLeave };

std::vector<std::string> TooSmallLines(const TooSmallState& state, int cols, int rows);
TooSmallAction KeyWhileTooSmall(TooSmallState& state, BiosKey key, bool unsavedChanges);

// The xterm request to resize the window to at least 80 x 25, never smaller
// than it is.
std::string FullSizeRequest(int cols, int rows);

}  // namespace screen
