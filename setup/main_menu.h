// The setup program's run: the start screen, the load of MERVOCK.CFG, and
// the main menu that leads to the three screens, saves and ends.
#pragma once

#include "setup/session.h"

// The whole run after the screen has started; returns the exit code.
int RunSetup(SetupSession& session);

// Draws the main screen and lets the operator choose; the choice is left in
// session.Menu.MenuChoice.
void ChooseFromMainMenu(SetupSession& session);
// Acts on the menu choice: a screen, or the save and quit requests.
void DispatchMenuChoice(SetupSession& session);
