/*
 * Puts the window stack, menu table and cursor into their starting state.
 */
#include "toolkit/init_video.h"

#include "toolkit/popup_menu.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

void InitVideo() {
  ResetWindowStack();
  StartMenuTable();
  StartScreenPrimitives();
}
