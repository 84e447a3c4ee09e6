// The editing state of one field: the text, the view over it and the
// cursor, and what each editing key does to them. The edit position,
// ScrollPos + CursorCol - 1, runs from 1 to the length of Text + 1, the end
// cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FieldEditState {
  std::string Text;
  int MaxLen = 1;
  int ViewWidth = 1;
  int ScrollPos = 1;
  int CursorCol = 1;
  bool InsertMode = true;
};

enum class EditResponse { None, Bell, ModeChanged };

FieldEditState StartFieldEdit(std::string_view initial, int maxLen, int viewWidth);
int EditPosition(const FieldEditState& state);
// Acts on an editing key (anything but the keys that leave the field).
EditResponse ApplyEditKey(FieldEditState& state, std::uint8_t key);
// Whether the view hides text on its left, and text or the end cell on its right.
bool LeftMarkerShown(const FieldEditState& state);
bool RightMarkerShown(const FieldEditState& state);
