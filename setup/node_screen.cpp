#include "setup/node_screen.h"

#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "config/field_rules.h"
#include "platform/screen/text_window.h"
#include "setup/config_io.h"
#include "setup/field_editor.h"
#include "setup/help_pages.h"
#include "setup/program_state.h"
#include "setup/read_upper_key.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kFieldCount = 3;
constexpr std::uint8_t kHighlight = 0x70;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kYellowOnBlue = 0x1E;

std::string Digit() { return std::string(1, NodeDigit); }

void ShowSystemName() { ShowValue(14, 5, TextOf(Config.SystemName), kValue, 77); }
void ShowDelay() { ShowValue(42, 7, TextOf(Config.DelayText), kValue, 47); }

void DrawNodeScreen() {
  ClearBelowHeader();
  WriteAt(1, 5, "System name: ", kLabel);
  ShowSystemName();
  WriteAt(1, 7, "Delay after final screen in miliseconds: ", kLabel);
  ShowDelay();
  WriteAt(1, 10, "Node to configure: ", kLabel);
  WriteAt(20, 10, Digit(), kValue);
  WriteAt(10, 23, "F1 for help/info", kKeyHint);
  WriteAt(50, 23, "ESC to exit", kKeyHint);
}

void EditSystemName(std::uint8_t& FieldIndex) {
  std::string typed =
      EditValue(11, 4, 60, kSystemNameEntry, TextOf(Config.SystemName), FieldIndex, kFieldCount);
  StoreText(Config.SystemName, NormaliseSystemName(typed));
  ShowSystemName();
  StayOnAddOrDelete(FieldIndex, 1);
}

void EditDelay(std::uint8_t& FieldIndex) {
  std::string typed =
      EditValue(39, 6, 12, kDelayTextEntry, TextOf(Config.DelayText), FieldIndex, kFieldCount);
  StoreText(Config.DelayText, NormaliseDelayText(typed));
  ShowDelay();
  StayOnAddOrDelete(FieldIndex, 2);
}

// Reads keys until a node digit 1 to 9 or a key that leaves the field.
void ReadNodeKey(std::uint8_t& FieldIndex) {
  for (;;) {
    std::uint8_t key = ReadKeyCode();
    if (key >= '1' && key <= '9') {
      NodeDigit = static_cast<char>(key);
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

void EditNodeDigit(std::uint8_t& FieldIndex) {
  char before = NodeDigit;
  PaintAttr(10, 19, 21, kHighlight);
  screen::GotoXY(20, 10);
  CursorOn();
  ReadNodeKey(FieldIndex);
  CursorOff();
  WriteAt(20, 10, Digit(), kValue);
  if (NodeDigit != before) {
    NodeLoadPrompt();
    ShowSystemName();
    ShowDelay();
  }
  PaintAttr(10, 19, 21, 0x07);
}

}  // namespace

void NodeLoadPrompt() {
  CursorOff();
  OpenWindow(1, 20, 10, 40, 8, kWhiteOnBlue, 1, 4, 0x1B, "Configuration File", 0, kYellowOnBlue,
             4);
  WriteAt(2, 2, " Do you want to load this config", kWhiteOnBlue);
  WriteAt(2, 3, "file's paramaters?", kWhiteOnBlue);
  WriteAt(2, 5, "Press:", kYellowOnBlue);
  WriteAt(10, 5, "Y", kWhiteOnBlue);
  WriteAt(12, 5, "to load.", kYellowOnBlue);
  WriteAt(10, 6, "N", kWhiteOnBlue);
  WriteAt(12, 6, "to keep paramaters.", kYellowOnBlue);
  if (ReadYesOrNo() == 'Y') {
    WriteAt(10, 6, "N", kYellowOnBlue);
    ConfigLoad load = LoadNodeConfig(Config, NodeDigit);
    if (load.opened && load.error != 0) EndWithRuntimeError(load.error);
  }
  CloseWindow();
  WriteAt(55, 2, Digit(), kWhiteOnBlue);
}

void NodeConfigScreen() {
  CursorOff();
  DrawNodeScreen();
  std::uint8_t FieldIndex = 1;
  while (FieldIndex != 0) {
    switch (FieldIndex) {
      case 1: EditSystemName(FieldIndex); break;
      case 2: EditDelay(FieldIndex); break;
      case 3: EditNodeDigit(FieldIndex); break;
      case 1 + kHelpOffset: ShowHelpPage(SystemNameHelp); FieldIndex = 1; break;
      case 2 + kHelpOffset: ShowHelpPage(DelayHelp); FieldIndex = 2; break;
      default: break;
    }
  }
}
