#include "setup/field_editor.h"

#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"
#include "setup/field_edit_state.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kLeftMarker = 0x11;
constexpr std::uint8_t kRightMarker = 0x10;
constexpr int kFirstTextCell = 3;

// Bits 4 and 5 of the equipment byte both set: a monochrome adapter.
bool MonochromeEquipment() { return (screen::EquipmentByte() & 0x30) == 0x30; }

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
  std::string shown = s.Text.substr(static_cast<std::size_t>(s.ScrollPos - 1),
                                    static_cast<std::size_t>(s.ViewWidth));
  WriteAt(kFirstTextCell, 1, shown, attr);
  screen::GotoXY(kFirstTextCell + static_cast<int>(shown.size()), 1);
  screen::ClrEol();
  WriteAt(2, 1, std::string(1, static_cast<char>(LeftMarkerShown(s) ? kLeftMarker : ' ')), attr);
  if (RightMarkerShown(s)) {
    WriteAt(static_cast<std::uint8_t>(s.ViewWidth + kFirstTextCell),
            1, std::string(1, static_cast<char>(kRightMarker)), attr);
  }
  screen::GotoXY(s.CursorCol + kFirstTextCell - 1, 1);
  CursorOn();
}

}  // namespace

bool LeaveFieldIndex(std::uint8_t key, std::uint8_t& FieldIndex, std::uint8_t FieldCount) {
  switch (key) {
    case kKeyEnter:
    case kKeyDown:
      FieldIndex = FieldIndex < FieldCount ? static_cast<std::uint8_t>(FieldIndex + 1) : 1;
      return true;
    case kKeyUp:
      FieldIndex = FieldIndex > 1 ? static_cast<std::uint8_t>(FieldIndex - 1) : FieldCount;
      return true;
    case kKeyEsc: FieldIndex = 0; return true;
    case kKeyF1: FieldIndex = static_cast<std::uint8_t>(FieldIndex + kHelpOffset); return true;
    case kKeyF9: FieldIndex = kFieldAdd; return true;
    case kKeyF10: FieldIndex = kFieldDelete; return true;
    default: return false;
  }
}

std::string EditField(std::uint8_t X, std::uint8_t Y, std::uint8_t Width, std::uint8_t MaxLen,
                      std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
                      std::uint8_t FrameAttr, std::string_view Title, std::uint8_t TitlePos,
                      std::uint8_t TitleAttr, std::uint8_t ShadowType, std::string_view Initial,
                      std::uint8_t& FieldIndex, std::uint8_t FieldCount) {
  FieldEditState state = StartFieldEdit(Initial, MaxLen, Width - 6);
  OpenWindow(1, X, Y, Width, 3, Attr, Effect, FrameType, FrameAttr, Title.substr(0, 80), TitlePos,
             TitleAttr, ShadowType);
  DrawEditLine(state, Attr);
  for (;;) {
    std::uint8_t key = ReadKeyCode();  // waits for the key
    if (LeaveFieldIndex(key, FieldIndex, FieldCount)) break;
    EditResponse response = ApplyEditKey(state, key);
    if (response == EditResponse::Bell) screen::Write("\a");
    if (response == EditResponse::ModeChanged) SetEditCursorShape(state.InsertMode);
    DrawEditLine(state, Attr);
  }
  SetEditCursorShape(true);
  CloseWindow();
  return TrimRight(state.Text);
}

void StayOnAddOrDelete(std::uint8_t& FieldIndex, std::uint8_t field) {
  if (FieldIndex == kFieldAdd || FieldIndex == kFieldDelete) FieldIndex = field;
}

std::string EditValue(std::uint8_t X, std::uint8_t Y, std::uint8_t Width, std::uint8_t MaxLen,
                      std::string_view Initial, std::uint8_t& FieldIndex,
                      std::uint8_t FieldCount) {
  return EditField(X, Y, Width, MaxLen, kEditAttr, 0, 0, 0, "", 0, 0, 0, Initial, FieldIndex,
                   FieldCount);
}
