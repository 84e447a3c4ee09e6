#include "setup/config_io.h"

#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "platform/screen/program_end.h"
#include "setup/dos_error_text.h"
#include "setup/program_state.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr std::uint8_t kYellowOnRed = 0x4E;

void ShowSaveFailure(const std::string& fileName, int error) {
  CursorOff();
  OpenWindow(1, 20, 10, 40, 8, kWhiteOnRed, 1, 4, kWhiteOnRed, "Configuration Not Saved", 0,
             kYellowOnRed, 4);
  WriteAt(2, 2, fileName + " could not be written:", kWhiteOnRed);
  WriteAt(2, 3, DosErrorText(error), kYellowOnRed);
  WriteAt(2, 5, "Your changes are still here.", kWhiteOnRed);
  WriteAt(2, 6, "Press a key to go on.", kWhiteOnRed);
  ReadKeyCode();
  CloseWindow();
}

}  // namespace

[[noreturn]] void EndWithRuntimeError(int error) {
  screen::LeaveMessage("Runtime error " + std::to_string(error));
  screen::Halt(error);
}

void LoadSetupConfigOrEnd(ConfigRecord& record) {
  ConfigLoad load = SetupLoadConfig(record);
  if (load.error != 0) EndWithRuntimeError(load.error);
}

void SaveOrReport(MainMenuState& state) {
  state.SaveRequested = false;
  std::string fileName(kConfigFileName);
  int error = SaveConfig(Config, fileName);
  if (error == 0 && NodeDigit >= '1' && NodeDigit <= '9') {
    fileName = NodeFileName(NodeDigit);
    error = SaveConfig(Config, fileName);
  }
  if (error == 0) return;
  ShowSaveFailure(fileName, error);
  state.QuitRequested = false;
}
