/*
 * Paints a fixed page of text, then waits for a single key and tells the caller whether to go on.
 */
#include "setup/start_screen.h"

#include "setup/palette.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"

namespace {

void DrawStartScreen() {
  // ClrScr fills the screen with the current attribute, so the colour is set first.
  SetTextAttr(kLightGreen);
  ClrScr();
  WriteAt(1, 1, "                        Mervo - the file upload checker.", kLightGreen);
  WriteAt(1, 7, "This should give you the peace of mind that your system is being monitored.",
          kLightGrey);
  WriteAt(1, 8, "Although we do scan for Viruses we urge you to continue with your normal",
          kLightGrey);
  WriteAt(1, 9, "Virus checking procedures as before.  Mervo will help protect your system ",
          kLightGrey);
  WriteAt(1, 10, "in case a virus is encountered, plus the other features it provides. It is",
          kLightGrey);
  WriteAt(1, 11, "not a cure all!  The sensitive area Mervo is involved in we must inform ",
          kLightGrey);
  WriteAt(1, 12, "you of the following.", kLightGrey);
  WriteAt(1, 14, "WARNING! You have elected to run this program at your own risk! We take NO",
          kLightRed);
  WriteAt(1, 15, "responsibility of any kind for anything ever!", kLightRed);
  WriteAt(1, 20, " Mervo supports muti-node BBSs, to do this it creates a configuration", kCyan);
  WriteAt(1, 21, "file for each node.  For example:  node #1 would be MERVO", kCyan);
  // The digit is written apart to get its own colour. The text before it is 57 characters long
  // from column 1, so the digit belongs in column 58 and the rest in 59; rewording the line moves
  // both.
  WriteAt(58, 21, "1", kYellow);
  WriteAt(59, 21, ".CFG, and so on.", kCyan);
  WriteAt(20, 24, "Press a key to continue, <", kLightBlue);
  WriteAt(46, 24, "ESC", kWhite);
  WriteAt(49, 24, "> to abort.", kLightBlue);
}

}  // namespace

bool ShowStartScreen() {
  DrawStartScreen();
  // The prompt ends in column 59, so the cursor waits just behind it.
  GotoXY(60, 24);
  return ReadKeyCode() != kKeyEsc;
}
