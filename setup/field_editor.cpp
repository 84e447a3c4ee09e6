/*
 * Edits one field in a window of its own. EditField offers each key to LeaveFieldIndex first and,
 * if it does not leave the field, to ApplyEditKey, then redraws the line. The text is returned for
 * every leaving key, Esc included, and FieldIndex tells the caller what comes next.
 */
#include "setup/field_editor.h"

#include "setup/field_edit_state.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"

namespace {

constexpr std::uint8_t kLeftMarker = 0x11;
constexpr std::uint8_t kRightMarker = 0x10;
constexpr int kFirstTextCell = 3;

void SetEditCursorShape(bool insertMode) {
  bool mono = MonochromeEquipment();
  if (insertMode) {
    SetCursorShape(mono ? 11 : 6, mono ? 12 : 7);
  } else {
    SetCursorShape(mono ? 9 : 3, mono ? 13 : 7);
  }
}

void DrawEditLine(const FieldEditState& s, std::uint8_t attr) {
  CursorOff();
  // ScrollPos is at most the text length + 1, so substr stays in range and may give an empty
  // string.
  std::string shown = s.Text.substr(static_cast<std::size_t>(s.ScrollPos - 1),
                                    static_cast<std::size_t>(s.ViewWidth));
  WriteAt(kFirstTextCell, 1, shown, attr);
  // Clears what a longer text left behind, an old right marker included, so the markers must be
  // drawn afterwards.
  GotoXY(kFirstTextCell + static_cast<int>(shown.size()), 1);
  ClrEol();
  WriteAt(2, 1, std::string(1, static_cast<char>(LeftMarkerShown(s) ? kLeftMarker : ' ')), attr);
  if (RightMarkerShown(s)) {
    WriteAt(static_cast<std::uint8_t>(s.ViewWidth + kFirstTextCell),
            1, std::string(1, static_cast<char>(kRightMarker)), attr);
  }
  GotoXY(s.CursorCol + kFirstTextCell - 1, 1);
  CursorOn();
}

}  // namespace

bool LeaveFieldIndex(std::uint8_t key, std::uint8_t& FieldIndex, std::uint8_t FieldCount) {
  switch (key) {
    case kKeyEnter:
    case kKeyDown:
      // Wraps round: with five fields, Down on 5 gives 1 and Up on 1 gives 5.
      FieldIndex = FieldIndex < FieldCount ? static_cast<std::uint8_t>(FieldIndex + 1) : 1;
      return true;
    case kKeyUp:
      FieldIndex = FieldIndex > 1 ? static_cast<std::uint8_t>(FieldIndex - 1) : FieldCount;
      return true;
    case kKeyEsc: FieldIndex = 0; return true;
    // Adding the offset keeps the field number in the result, so the caller can tell which field
    // wants help.
    case kKeyF1: FieldIndex = static_cast<std::uint8_t>(FieldIndex + kHelpOffset); return true;
    case kKeyF9: FieldIndex = kFieldAdd; return true;
    case kKeyF10: FieldIndex = kFieldDelete; return true;
    default: return false;
  }
}

std::string EditField(const EditOptions& o, std::string_view Initial, std::uint8_t& FieldIndex,
                      std::uint8_t FieldCount) {
  // Six columns go to the frame, markers and margin: a width of 30 shows 24 characters.
  FieldEditState state = StartFieldEdit(Initial, o.maxLen, o.width - 6);
  // Taken after the cut to maxLen, so shortening a long Initial does not count as an edit.
  const std::string openedWith = state.Text;
  OpenWindow({.x = o.x, .y = o.y, .width = o.width, .height = 3, .attr = o.attr, .effect = Effect::Clear,
              .frame = o.frame, .frameAttr = o.frameAttr, .title = o.title.substr(0, 80),
              .titlePos = o.titlePos, .titleAttr = o.titleAttr, .shadow = o.shadow});
  DrawEditLine(state, o.attr);
  for (;;) {
    std::uint8_t key = ReadKeyCode();  // waits for the key
    if (LeaveFieldIndex(key, FieldIndex, FieldCount)) break;
    EditResponse response = ApplyEditKey(state, key);
    // Compares the texts, so typing a character and deleting it again gives false.
    if (o.edited != nullptr) *o.edited = state.Text != openedWith;
    if (response == EditResponse::Bell) Write("\a");
    if (response == EditResponse::ModeChanged) SetEditCursorShape(state.InsertMode);
    DrawEditLine(state, o.attr);
  }
  if (o.edited != nullptr) *o.edited = false;
  // Each edit starts in insert mode without setting a shape, so the insert shape is put back here.
  SetEditCursorShape(true);
  CloseWindow();
  return TrimRight(state.Text);
}

void StayOnAddOrDelete(std::uint8_t& FieldIndex, std::uint8_t field) {
  // Replaces the add or delete code with a real field number; other values pass unchanged.
  if (FieldIndex == kFieldAdd || FieldIndex == kFieldDelete) FieldIndex = field;
}
