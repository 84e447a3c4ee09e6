#include "checker/run_sequence.h"

#include "checker/check_pipeline.h"
#include "checker/command_line.h"
#include "checker/directory_guard.h"
#include "checker/run_error.h"
#include "checker/whole_number.h"
#include "config/config_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_search.h"
#include "platform/host/clock.h"
#include "platform/host/local_screen.h"

namespace {

constexpr unsigned char kArchiveAttribute = 0x20;
constexpr long kLargestDelay = 0xffff;

void ShowLocalLine(std::string_view text) {
  ScreenWrite(text);
  LocalLineEnd();
}

int ShowUsage() {
  host::ClearLocalScreen();
  ShowLocalLine("Usage: MERVOCK.EXE [ComPort] <UploadPath, see manual if required>");
  ShowLocalLine("");
  return kExitStartUp;
}

void TakeDirectories(RunState& state) {
  state.ReceiveDir = TextOf(state.Config.ReceiveDir);
  state.TestDir = TextOf(state.Config.TestDir);
  state.HoldDir = TextOf(state.Config.HoldDir);
  state.HomeDir = TextOf(state.Config.HomeDir);
  state.CopyPassed = state.Config.CopyUploads == 'Y';
}

// A pause from 0 to 65535 ms; anything else is no delay setting.
bool ReadDelay(RunState& state) {
  std::optional<long> delay = ReadWholeNumber(TextOf(state.Config.DelayText));
  if (!delay || *delay < 0 || *delay > kLargestDelay) return false;
  state.DelayMs = static_cast<std::uint16_t>(*delay);
  return true;
}

std::size_t LargerCount(const ConfigRecord& config) {
  return RejectsInUse(config) > EnginesInUse(config) ? RejectsInUse(config) : EnginesInUse(config);
}

void CheckEveryFile(RunState& state) {
  Check(dos::ChangeDirectory(state.ReceiveDir), "cannot change to " + state.ReceiveDir);
  dos::SearchRec found;
  int code = dos::FindFirst("*.*", kArchiveAttribute, found);
  while (code == dos::kOk) {
    CheckFile(state, found.name);
    code = dos::FindNext(found);
  }
  if (code != dos::kNoMoreFiles) Check(code, "cannot search " + state.ReceiveDir);
}

void EndRun(RunState& state) {
  Check(dos::ChangeDirectory(state.HomeDir), "cannot change to " + state.HomeDir);
  CloseActivityLog(state.Log);
  CloseCallerPort(state.Display);
  host::DelayMilliseconds(state.DelayMs);
}

}  // namespace

int RunChecker(RunState& state, const std::vector<std::string>& words) {
  if (words.empty()) return ShowUsage();
  ConfigLoad load = CheckerReadConfig(state.Config);
  if (!load.opened) {
    ShowLocalLine("   ERROR:  Couldn't find MERVOCK.CFG");
    return kExitStartUp;
  }
  Check(load.error, "cannot read MERVOCK.CFG");
  TakeDirectories(state);
  state.ComPort = ReadComPort(words[0]);
  if (state.ComPort < 0 || state.ComPort > 2) {
    ShowLocalLine("Illegal ComPort " + words[0]);
    return kExitStartUp;
  }
  if (state.ComPort > 0) OpenCallerPort(state.Display, static_cast<int>(state.ComPort));
  if (!ReadDelay(state)) {
    ShowLocalLine("Error with time delay setting, run setup.");
    CloseCallerPort(state.Display);
    return kExitDelay;
  }
  state.UploadPath = BuildUploadPath(words);
  std::string conflict = DirectoryConflict(state);
  if (!conflict.empty()) {
    ShowLocalLine(conflict);
    CloseCallerPort(state.Display);
    return kExitStartUp;
  }
  OpenActivityLog(state.Log, TextOf(state.Config.LogFile));
  state.TestCount = LargerCount(state.Config);
  ShowLine(state.Display, "");
  ShowLine(state.Display, "");
  CheckEveryFile(state);
  EndRun(state);
  return kExitNormal;
}

int EndOnRunError(RunState& state, const RunError& error) {
  try {
    CloseActivityLog(state.Log);
  } catch (const RunError&) {
  }
  try {
    CloseCallerPort(state.Display);
  } catch (const RunError&) {
  }
  LocalLineEnd();
  ShowLocalLine(RunErrorReport(error));
  host::FlushLocalScreen();
  return error.code;
}
