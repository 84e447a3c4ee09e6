// The setup program's state for one run: the record being edited and the
// record as the file holds it, the node being configured, the
// rejected-extension list as it is edited and where the main menu stands. The screens work on it in place; only the main menu
// saves it. The toolkit's windows and menu table start afresh with InitVideo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config_record.h"

struct MainMenuState {
  std::uint8_t MenuChoice = 1;  // the bar's entry; 0 after ESC
  bool SaveRequested = false;
  bool QuitRequested = false;
};

struct SetupSession {
  ConfigRecord Config{};
  // The record as MERVOCK.CFG holds it after the last load or save; none
  // before the load at start-up.
  std::optional<ConfigRecord> ConfigInFile;
  // 'x' until a node digit "1" to "9" is chosen on the node screen.
  char NodeDigit = 'x';
  // The rejected extensions as one ";"-ended list, rebuilt whenever the
  // general setup screen is drawn.
  std::string RejectListText;
  MainMenuState Menu;
  // While a field is edited: whether its text differs from where it started.
  bool FieldEdited = false;
};
