/*
 * Moves the configuration between the session and its files. ConfigInFile is a copy of the record
 * as last loaded from or written to the main file, so it is set only after such a step succeeds. A
 * load error ends the program, while a save error is shown in a window and control returns to the
 * caller.
 */
#include "setup/config_io.h"

#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "setup/palette.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

void ShowSaveFailure(const std::string& fileName, int error) {
  CursorOff();
  OpenWindow({.x = 20, .y = 10, .width = 40, .height = 8, .attr = kWhiteOnRed,
              .effect = Effect::Explode, .frame = Frame::DoubleTopBottom, .frameAttr = kWhiteOnRed,
              .title = "Configuration Not Saved", .titleAttr = kYellowOnRed,
              .shadow = Shadow::Grey});
  WriteAt(2, 2, fileName + " could not be written:", kWhiteOnRed);
  WriteAt(2, 3, ErrorSentence(error), kYellowOnRed);
  WriteAt(2, 5, "Your changes are still here.", kWhiteOnRed);
  WriteAt(2, 6, "Press a key to go on.", kWhiteOnRed);
  ReadKeyCode();
  CloseWindow();
}

}  // namespace

[[noreturn]] void EndWithRuntimeError(int error) {
  EndProgram("Runtime error " + std::to_string(error), error);
}

void LoadSetupConfigOrEnd(SetupSession& session) {
  ConfigLoad load = LoadConfigOverDefaults(session.Config);
  if (load.error != 0) EndWithRuntimeError(load.error);
  session.ConfigInFile = session.Config;
}

void SaveOrReport(SetupSession& session) {
  MainMenuState& menu = session.Menu;
  // Cleared before the attempt, so a failed save is not repeated until it is requested again.
  menu.SaveRequested = false;
  std::string fileName(kConfigFileName);
  int error = SaveConfig(session.Config, fileName);
  if (error == 0) session.ConfigInFile = session.Config;
  // Tried only after the main file was written. The name is reused so that the failure window
  // shows the file that failed.
  if (error == 0 && session.NodeDigit >= '1' && session.NodeDigit <= '9') {
    fileName = NodeFileName(session.NodeDigit);
    error = SaveConfig(session.Config, fileName);
  }
  if (error == 0) return;
  ShowSaveFailure(fileName, error);
  menu.QuitRequested = false;
}
