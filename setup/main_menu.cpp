#include "setup/main_menu.h"

#include <string>

#include "platform/screen/text_window.h"
#include "setup/config_io.h"
#include "setup/general_screen.h"
#include "setup/node_screen.h"
#include "setup/paths_screen.h"
#include "setup/program_state.h"
#include "setup/start_screen.h"
#include "toolkit/popup_menu.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kShade = 0xB1;
constexpr std::uint8_t kHeaderAttr = 0x1F;
constexpr std::uint8_t kNodeLabelAttr = 0x1E;

enum MenuEntry : std::uint8_t {
  kNodeEntry = 1,
  kPathsEntry,
  kGeneralEntry,
  kSaveEntry,
  kQuitEntry,
  kExitEntry,
};

constexpr std::string_view kEntries[] = {"Node Configuration", "Paths and Filenames",
                                         "General Setup",      "Save and Continue",
                                         "Quit & Save Config", "Exit Configuration"};

void DrawHeader() {
  WriteAt(1, 1, RepeatChar(' ', 80), kHeaderAttr);
  WriteAt(1, 2, RepeatChar(' ', 80), kHeaderAttr);
  WriteAt(33, 1, "MervoSet v2.1", kHeaderAttr);
  WriteAt(22, 2, RepeatChar(' ', 36), kNodeLabelAttr);
  WriteAt(24, 2, "Current node being configured: ", kNodeLabelAttr);
  WriteAt(55, 2, std::string(1, NodeDigit), kHeaderAttr);
}

// The panel behind the menu, drawn without saving what lies beneath.
void DrawMenuPanel() {
  OpenWindow(0, 25, 7, 30, 13, 0x11, 0, 0, 0x11, "", 0, 0, 4);
  WriteAt(25, 7, RepeatChar(' ', 30), 0x77);
  WriteAt(25, 8, RepeatChar(' ', 30), 0x77);
  WriteAt(25, 9, RepeatChar('_', 30), 0x7B);
  WriteAt(35, 8, "Main Menu", 0x70);
}

void DrawMainScreen() {
  screen::ClrScr();
  FillWindow(kShade, 0x18);
  DrawHeader();
  DrawMenuPanel();
}

void ShowCursorAndClear() {
  CursorOn();
  screen::SetTextAttr(0x07);
  screen::ClrScr();
}

}  // namespace

void ChooseFromMainMenu(MainMenuState& state) {
  DrawMainScreen();
  for (std::uint8_t n = 1; n <= std::size(kEntries); ++n) SetMenuEntry(n, kEntries[n - 1]);
  state.MenuChoice = static_cast<std::uint8_t>(PopupMenu(29, 11, 6, 0x13, 0, 0, 0x11, "", 0, 0,
                                                         0, 6, 0x1B, 0x1F, state.MenuChoice,
                                                         true, true, false));
  CloseWindow();
  SetBorder(0);
  screen::TextBackground(0);
}

void DispatchMenuChoice(MainMenuState& state) {
  switch (state.MenuChoice) {
    case kNodeEntry: NodeConfigScreen(); break;
    case kPathsEntry: PathsScreen(); break;
    case kGeneralEntry: GeneralSetupScreen(); break;
    case kSaveEntry: state.SaveRequested = true; break;
    case kQuitEntry: state.QuitRequested = true; state.SaveRequested = true; break;
    case kExitEntry:
    case 0: state.QuitRequested = true; state.SaveRequested = false; break;
    default: break;
  }
}

int RunSetup() {
  SetBorder(0);
  if (ShowStartScreen()) {
    CursorOff();
    NodeDigit = 'x';
    LoadSetupConfigOrEnd(Config);
    screen::Delay(100);
    MainMenuState state;
    while (!state.QuitRequested) {
      ChooseFromMainMenu(state);
      DispatchMenuChoice(state);
      if (state.SaveRequested) SaveOrReport(state);
    }
  }
  ShowCursorAndClear();
  return 0;
}
