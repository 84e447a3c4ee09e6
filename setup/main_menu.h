// The setup program's run: the start screen, the load of MERVOCK.CFG, and
// the main menu that leads to the three screens, saves and ends.
#pragma once

#include <cstdint>

struct MainMenuState {
  std::uint8_t MenuChoice = 1;  // the bar's entry; 0 after ESC
  bool SaveRequested = false;
  bool QuitRequested = false;
};

// The whole run after the screen has started; returns the exit code.
int RunSetup();

// Draws the main screen and lets the operator choose; the choice is left in
// state.MenuChoice.
void ChooseFromMainMenu(MainMenuState& state);
// Acts on state.MenuChoice: a screen, or the save and quit requests.
void DispatchMenuChoice(MainMenuState& state);
