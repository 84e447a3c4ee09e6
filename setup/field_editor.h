// The pop-up field editor: a one-line window laid over a value shown on a
// screen, in which the operator edits the text with the cursor keys, Home,
// End, Backspace, Del and Ins. The text scrolls sideways when it is wider
// than the window. The key that leaves the field also moves the caller's
// FieldIndex: next, previous, 0 to leave the screen, field + 150 for help,
// 195 to add, 196 to delete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "setup/palette.h"
#include "toolkit/windows.h"

inline constexpr std::uint8_t kHelpOffset = 150;
inline constexpr std::uint8_t kFieldAdd = 195;
inline constexpr std::uint8_t kFieldDelete = 196;

// The editor's window, three rows high, and the longest text it takes. The
// text starts at column x + 3 of row y + 1; width - 6 cells of it show. The
// defaults are the screens' editor: black on grey, no frame, title or shadow.
// No effect is offered: the window opens with effect 0, as every screen
// asks, and a window without a frame is not drawn at all. While the edit
// lasts, `edited` (when given) tells whether the
// text differs from where it started; it is false again once the edit ends.
struct EditOptions {
  std::uint8_t x = 1;
  std::uint8_t y = 1;
  std::uint8_t width = 7;
  std::uint8_t maxLen = 1;
  std::uint8_t attr = kHighlight;
  Frame frame = Frame::None;
  std::uint8_t frameAttr = 0;
  std::string_view title = {};
  TitlePos titlePos = TitlePos::TopLeft;
  std::uint8_t titleAttr = 0;
  Shadow shadow = Shadow::None;
  bool* edited = nullptr;
};

// Returns the edited text without trailing blanks, whichever key ended the
// edit (ESC included).
std::string EditField(const EditOptions& options, std::string_view Initial,
                      std::uint8_t& FieldIndex, std::uint8_t FieldCount);

// F9 and F10 add and delete only on the engine table; any other field is
// edited again.
void StayOnAddOrDelete(std::uint8_t& FieldIndex, std::uint8_t field);

// Where FieldIndex goes for a key that leaves a field; false for any other key.
bool LeaveFieldIndex(std::uint8_t key, std::uint8_t& FieldIndex, std::uint8_t FieldCount);
