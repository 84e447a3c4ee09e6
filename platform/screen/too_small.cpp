/*
 * Chooses the message and the effect of a key while the terminal is too small. The asking flag
 * joins the two: KeyWhileTooSmall sets and clears it, and TooSmallLines picks its text by it.
 */
#include "platform/screen/too_small.h"

#include <algorithm>

#include "platform/screen/video_buffer.h"

namespace screen {
namespace {

constexpr std::uint8_t kCtrlC = 3;

}  // namespace

std::vector<std::string> TooSmallLines(const TooSmallState& state, int cols, int rows) {
  if (state.asking) return {"Some changes are not saved.", "Leave without saving them? (Y/N)"};
  return {"The screen is too small.", "It needs at least 80 columns by 25 rows;",
          "now it has " + std::to_string(cols) + " by " + std::to_string(rows) + ".",
          "Enlarge the window to go on,", "or press Ctrl-C to leave the program."};
}

TooSmallAction KeyWhileTooSmall(TooSmallState& state, BiosKey key, bool unsavedChanges) {
  if (state.asking) {
    // Any key ends the question; one other than Y or y brings the size message back.
    state.asking = false;
    return key.charCode == 'Y' || key.charCode == 'y' ? TooSmallAction::kLeave : TooSmallAction::kRedraw;
  }
  if (key.charCode != kCtrlC) return TooSmallAction::kNothing;
  if (!unsavedChanges) return TooSmallAction::kLeave;
  state.asking = true;
  return TooSmallAction::kRedraw;
}

std::string FullSizeRequest(int cols, int rows) {
  // Rows go before columns, and only a short side is raised: 100 columns by 20 rows asks for 25
  // and 100.
  return "\x1b[8;" + std::to_string(std::max(rows, kRows)) + ";" + std::to_string(std::max(cols, kColumns)) + "t";
}

}  // namespace screen
