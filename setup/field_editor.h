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

inline constexpr std::uint8_t kHelpOffset = 150;
inline constexpr std::uint8_t kFieldAdd = 195;
inline constexpr std::uint8_t kFieldDelete = 196;
inline constexpr std::uint8_t kEditAttr = 0x70;

// Returns the edited text without trailing blanks, whichever key ended the
// edit (ESC included).
std::string EditField(std::uint8_t X, std::uint8_t Y, std::uint8_t Width, std::uint8_t MaxLen,
                      std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
                      std::uint8_t FrameAttr, std::string_view Title, std::uint8_t TitlePos,
                      std::uint8_t TitleAttr, std::uint8_t ShadowType, std::string_view Initial,
                      std::uint8_t& FieldIndex, std::uint8_t FieldCount);

// The call every screen makes: black on grey, no frame, title or shadow,
// with the text over the value shown at column X + 3 of row Y + 1.
std::string EditValue(std::uint8_t X, std::uint8_t Y, std::uint8_t Width, std::uint8_t MaxLen,
                      std::string_view Initial, std::uint8_t& FieldIndex,
                      std::uint8_t FieldCount);

// F9 and F10 add and delete only on the engine table; any other field is
// edited again.
void StayOnAddOrDelete(std::uint8_t& FieldIndex, std::uint8_t field);

// Where FieldIndex goes for a key that leaves a field; false for any other key.
bool LeaveFieldIndex(std::uint8_t key, std::uint8_t& FieldIndex, std::uint8_t FieldCount);
