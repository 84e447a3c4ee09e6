// mervoset: the full-screen setup program. It takes no arguments.
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "setup/main_menu.h"
#include "toolkit/screen_primitives.h"

int main() {
  if (!screen::StartTerminal()) return 1;
  InitVideo();
  int exitCode = RunSetup();
  screen::ShutdownScreen();
  return exitCode;
}
