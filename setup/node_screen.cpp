/*
 * Edits the system name, the delay and the node digit, the first two through the common editor and
 * the digit through its own key loop. Changing the digit opens NodeLoadPrompt, which may replace
 * the whole record, so the other two values are shown again afterwards. The fields read the record
 * by reference and need no rebuilding after such a load.
 */
#include "setup/node_screen.h"

#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "config/field_rules.h"
#include "setup/config_io.h"
#include "setup/field_screen.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"
#include "toolkit/windows.h"

namespace {

// Place of the node field in the NodeFields table, counted from 1 like FieldIndex; keep it in step
// with that order.
constexpr std::uint8_t kNodeField = 3;

std::string Digit(const SetupSession& s) { return std::string(1, s.NodeDigit); }

// Reads keys until a node digit 1 to 9 or a key that leaves the field.
void ReadNodeKey(SetupSession& s, std::uint8_t& FieldIndex) {
  for (;;) {
    std::uint8_t key = ReadKeyCode();
    // A digit leaves FieldIndex at 3, so EditFields comes straight back to this field; Up, Enter,
    // Down and ESC move on. Other keys, F1 included, are ignored.
    if (key >= '1' && key <= '9') {
      s.NodeDigit = static_cast<char>(key);
      return;
    }
    switch (key) {
      case kKeyUp: FieldIndex = 2; return;
      case kKeyEnter:
      case kKeyDown: FieldIndex = 1; return;
      case kKeyEsc: FieldIndex = 0; return;
      default: break;
    }
  }
}

// Declared early because EditNodeDigit and NodeFields refer to each other.
std::vector<ScreenField> NodeFields(SetupSession& s);

void EditNodeDigit(SetupSession& s, std::uint8_t& FieldIndex) {
  char before = s.NodeDigit;
  PaintAttr(10, 19, 21, kHighlight);
  GotoXY(20, 10);
  CursorOn();
  ReadNodeKey(s, FieldIndex);
  CursorOff();
  std::vector<ScreenField> fields = NodeFields(s);
  // Shown before the prompt opens: its window covers column 20 of row 10, and closing it brings
  // back what was there, which must already be the new digit.
  ShowField(fields[kNodeField - 1]);
  // Typing the digit already chosen does not ask again.
  if (s.NodeDigit != before) {
    NodeLoadPrompt(s);
    ShowField(fields[0]);
    ShowField(fields[1]);
  }
  PaintAttr(10, 19, 21, kLightGrey);
}

std::vector<ScreenField> NodeFields(SetupSession& s) {
  ConfigRecord& c = s.Config;
  return {
      {.Label = "System name: ",
       .Row = 5,
       .ValueCol = 14,
       .LastCol = 77,
       .EditWidth = 60,
       .MaxLen = kSystemNameEntry,
       .Value = [&c] { return TextOf(c.SystemName); },
       .Store =
           [&c](std::string_view typed) { StoreText(c.SystemName, NormaliseSystemName(typed)); },
       .Help = &SystemNameHelp},
      {.Label = "Delay after final screen in miliseconds: ",
       .Row = 7,
       .ValueCol = 42,
       .LastCol = 47,
       .EditWidth = 12,
       .MaxLen = kDelayTextEntry,
       .Value = [&c] { return TextOf(c.DelayText); },
       .Store = [&c](std::string_view typed) { StoreText(c.DelayText, NormaliseDelayText(typed)); },
       .Help = &DelayHelp},
      {.Label = "Node to configure: ",
       .Row = 10,
       .ValueCol = 20,
       .LastCol = 20,
       .Value = [&s] { return Digit(s); },
       .ReadKeys = [&s](std::uint8_t& FieldIndex) { EditNodeDigit(s, FieldIndex); }},
  };
}

}  // namespace

void NodeLoadPrompt(SetupSession& s) {
  CursorOff();
  OpenWindow({.x = 20, .y = 10, .width = 40, .height = 8, .attr = kWhiteOnBlue,
              .effect = Effect::Explode, .frame = Frame::DoubleTopBottom,
              .frameAttr = kLightCyanOnBlue, .title = "Configuration File",
              .titleAttr = kYellowOnBlue, .shadow = Shadow::Grey});
  WriteAt(2, 2, " Do you want to load this config", kWhiteOnBlue);
  WriteAt(2, 3, "file's paramaters?", kWhiteOnBlue);
  WriteAt(2, 5, "Press:", kYellowOnBlue);
  WriteAt(10, 5, "Y", kWhiteOnBlue);
  WriteAt(12, 5, "to load.", kYellowOnBlue);
  WriteAt(10, 6, "N", kWhiteOnBlue);
  WriteAt(12, 6, "to keep paramaters.", kYellowOnBlue);
  if (ReadYesOrNo() == 'Y') {
    WriteAt(10, 6, "N", kYellowOnBlue);
    // A file that cannot be opened is passed over and the session goes on; an error once it is
    // open ends the program.
    ConfigLoad load = LoadNodeConfig(s.Config, s.NodeDigit);
    if (load.opened && load.error != 0) EndWithRuntimeError(load.error);
  }
  CloseWindow();
  // Written after CloseWindow, since positions count inside an open window. The new digit stands
  // even after "N", when the old parameters are kept under it.
  WriteAt(55, 2, Digit(s), kWhiteOnBlue);
}

void NodeConfigScreen(SetupSession& s) {
  CursorOff();
  // The full screen is drawn once here; EditFields afterwards repaints only the fields that are
  // edited.
  DrawFieldScreen(NodeFields(s));
  EditFields([&s] { return NodeFields(s); }, s.FieldEdited);
}
