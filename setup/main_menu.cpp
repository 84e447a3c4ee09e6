/*
 * Drives the whole setup session: start screen, loading the configuration, then the main menu over
 * and over until a quit is requested. ChooseFromMainMenu leaves a number in session.Menu,
 * DispatchMenuChoice turns it into a screen or into request flags, and RunSetup acts on those
 * flags. Saving happens in RunSetup alone, after the dispatch, so the menu entries only ask for
 * it.
 */
#include "setup/main_menu.h"

#include <string>

#include "setup/config_io.h"
#include "setup/general_screen.h"
#include "setup/node_screen.h"
#include "setup/palette.h"
#include "setup/paths_screen.h"
#include "setup/start_screen.h"
#include "toolkit/popup_menu.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kShade = 0xB1;
constexpr std::uint8_t kHeaderAttr = kWhiteOnBlue;
constexpr std::uint8_t kNodeLabelAttr = kYellowOnBlue;

// The numbers MenuChoice takes, one for each entry of the main menu.
enum MainMenuChoice : std::uint8_t {
  // Numbering starts at 1 because 0 is a separate result, handled like Exit. The order must follow
  // kEntries, whose element n - 1 is the text of choice n.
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

void DrawHeader(char nodeDigit) {
  WriteAt(1, 1, RepeatChar(' ', 80), kHeaderAttr);
  WriteAt(1, 2, RepeatChar(' ', 80), kHeaderAttr);
  WriteAt(33, 1, "MervoSet v2.1", kHeaderAttr);
  WriteAt(22, 2, RepeatChar(' ', 36), kNodeLabelAttr);
  WriteAt(24, 2, "Current node being configured: ", kNodeLabelAttr);
  // The label is 31 characters long from column 24, so the digit belongs in column 55.
  // NodeLoadPrompt writes to the same cell when the node changes.
  WriteAt(55, 2, std::string(1, nodeDigit), kHeaderAttr);
}

// The panel behind the menu, drawn without saving what lies beneath.
void DrawMenuPanel() {
  OpenWindow({.mode = WindowMode::BoxOnly, .x = 25, .y = 7, .width = 30, .height = 13,
              .attr = kBlueOnBlue, .frameAttr = kBlueOnBlue, .shadow = Shadow::Grey});
  // These three rows paint over the top of the box to make the title band.
  WriteAt(25, 7, RepeatChar(' ', 30), kGreyOnGrey);
  WriteAt(25, 8, RepeatChar(' ', 30), kGreyOnGrey);
  WriteAt(25, 9, RepeatChar('_', 30), kLightCyanOnGrey);
  WriteAt(35, 8, "Main Menu", kBlackOnGrey);
}

void DrawMainScreen(char nodeDigit) {
  ClrScr();
  FillWindow(kShade, kDarkGreyOnBlue);
  DrawHeader(nodeDigit);
  DrawMenuPanel();
}

void ShowCursorAndClear() {
  CursorOn();
  SetTextAttr(kLightGrey);
  ClrScr();
}

}  // namespace

void ChooseFromMainMenu(SetupSession& session) {
  DrawMainScreen(session.NodeDigit);
  // PopupMenu is given only a count, so the texts must be registered first. That count, 6, has to
  // change along with kEntries.
  for (std::uint8_t n = 1; n <= std::size(kEntries); ++n) SetMenuEntry(n, kEntries[n - 1]);
  MainMenuState& menu = session.Menu;
  // The last choice is passed back as the starting one, so the bar returns to the entry just used.
  menu.MenuChoice = static_cast<std::uint8_t>(
      PopupMenu({.x = 29, .y = 11, .maxRows = 6, .attr = kCyanOnBlue, .frameAttr = kBlueOnBlue,
                 .count = 6, .hotAttr = kLightCyanOnBlue, .barAttr = kWhiteOnBlue,
                 .initial = menu.MenuChoice}));
  CloseWindow();
  SetBorder(0);
  TextBackground(0);
}

void DispatchMenuChoice(SetupSession& session) {
  MainMenuState& menu = session.Menu;
  switch (menu.MenuChoice) {
    case kNodeEntry:
      NodeConfigScreen(session);
      break;
    case kPathsEntry:
      PathsScreen(session);
      break;
    case kGeneralEntry:
      GeneralSetupScreen(session);
      break;
    case kSaveEntry:
      menu.SaveRequested = true;
      break;
    case kQuitEntry:
      menu.QuitRequested = true;
      menu.SaveRequested = true;
      break;
    case kExitEntry:
    case 0:
      menu.QuitRequested = true;
      // RunSetup tests SaveRequested after every dispatch; clearing it makes sure that leaving
      // this way does not save.
      menu.SaveRequested = false;
      break;
    default: break;
  }
}

int RunSetup(SetupSession& session) {
  SetBorder(0);
  if (ShowStartScreen()) {
    CursorOff();
    // 'x' is none of the digits 1 to 9 that the node screen accepts.
    session.NodeDigit = 'x';
    LoadSetupConfigOrEnd(session);
    Delay(100);
    session.Menu = MainMenuState{};
    while (!session.Menu.QuitRequested) {
      ChooseFromMainMenu(session);
      DispatchMenuChoice(session);
      // Tested before the loop condition is read again, so "Quit & Save Config" still saves
      // although QuitRequested is already set.
      if (session.Menu.SaveRequested) SaveOrReport(session);
    }
  }
  ShowCursorAndClear();
  return 0;
}
