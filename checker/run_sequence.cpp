#include "checker/run_sequence.h"

#include <functional>
#include <optional>

#include "checker/check_pipeline.h"
#include "checker/command_line.h"
#include "checker/directory_guard.h"
#include "checker/host_settings.h"
#include "checker/run_directories.h"
#include "checker/run_error.h"
#include "checker/test_dir_claim.h"
#include "config/config_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_search.h"
#include "platform/dos/held_dir.h"
#include "platform/host/clock.h"
#include "platform/host/local_screen.h"
#include "shared/whole_number.h"

namespace {

constexpr unsigned char kArchiveAttribute = 0x20;

void ShowLocalLine(std::string_view text) {
  ScreenWrite(text);
  LocalLineEnd();
}

// A refusal or an error: on the local screen, and on standard error too.
void ShowErrorLine(std::string_view text) {
  ShowLocalLine(text);
  host::CopyToStandardError(std::string(text) + "\n");
}

Refusal Shown(Refusal refusal) {
  if (refusal.Refused) ShowErrorLine(refusal.Line);
  return refusal;
}

// Closes the log and the port after a failure; the failure being reported
// is the one that counts, so a further one while closing is let go.
void CloseAfterFailure(RunState& state) {
  try {
    CloseActivityLog(state.Log);
  } catch (const RunError&) {
  }
  try {
    CloseCallerPort(state.Display);
  } catch (const RunError&) {
  }
  CloseResults(state.Results);
}

Refusal ShowUsage() {
  host::ClearLocalScreen();
  Refusal usage = Shown(RefuseWith("Usage: MERVOCK.EXE [ComPort] <UploadPath, see manual if required>", kExitStartUp));
  ShowLocalLine("");
  return usage;
}

}  // namespace

void TakeDirectories(RunState& state) {
  state.ReceiveDir = TextOf(state.Config.ReceiveDir);
  state.TestDir = TextOf(state.Config.TestDir);
  state.HoldDir = TextOf(state.Config.HoldDir);
  state.HomeDir = TextOf(state.Config.HomeDir);
  state.CopyPassed = state.Config.CopyUploads == 'Y';
  state.Rules.MovePassed = state.CopyPassed;
}

namespace {

bool ReadDelay(RunState& state) {
  std::optional<unsigned> delay = DelayFromText(TextOf(state.Config.DelayText));
  if (!delay) return false;
  state.DelayMs = static_cast<std::uint16_t>(*delay);
  return true;
}

std::size_t LargerCount(const ConfigRecord& config) {
  return RejectsInUse(config) > EnginesInUse(config) ? RejectsInUse(config) : EnginesInUse(config);
}

}  // namespace

void ForEveryFile(RunState& state, const std::function<void(const dos::SearchRec&)>& check) {
  ThrowIfFailed(state.Receive.error, "cannot change to " + state.ReceiveDir, state.Receive.hostPath);
  // What an interrupted run left there goes once now; afterwards only an
  // upload that was unpacked leaves anything to empty.
  EmptyTestDirAtStart(state);
  dos::SearchRec found;
  int code = dos::ListEntries(state.Receive, kArchiveAttribute, found);
  while (code == dos::kOk) {
    check(found);
    code = dos::FindNext(found);
  }
  if (code != dos::kNoMoreFiles) ThrowIfFailed(code, "cannot search " + state.ReceiveDir, state.Receive.hostPath);
}

void EndRun(RunState& state) {
  // The run's last step is the home directory; the process ends there, so
  // what is left to show is the error a change into a missing one gives.
  if (!state.HomeDir.empty()) ThrowIfFailed(state.Home.error, "cannot change to " + state.HomeDir, state.Home.hostPath);
  CloseActivityLog(state.Log);
  CloseCallerPort(state.Display);
  CloseResults(state.Results);
  host::DelayMilliseconds(state.DelayMs);
}

namespace {

// Steps up to the opening of the caller's port.
Refusal ReadCommandAndConfig(RunState& state, const std::vector<std::string>& words) {
  if (words.empty()) return ShowUsage();
  if (Refusal refusal = HostSettingsComplaint(); refusal.Refused) return Shown(refusal);
  if (Refusal refusal = OpenResults(state.Results); refusal.Refused) return Shown(refusal);
  state.Limits = UnpackLimitsFromEnvironment().Limits;
  ConfigLoad load = ReadConfigOverZeros(state.Config);
  if (!load.opened) return Shown(RefuseWith("   ERROR:  Couldn't find MERVOCK.CFG", kExitStartUp));
  RemoveSaveLeftovers();
  ThrowIfFailed(load.error, "cannot read MERVOCK.CFG");
  TakeDirectories(state);
  state.ComPort = ReadComPort(words[0]);
  if (state.ComPort < 0 || state.ComPort > 2) return Shown(RefuseWith("Illegal ComPort " + words[0], kExitStartUp));
  return {};
}

// The steps from the port to the directory check.
Refusal OpenPortAndCheckSettings(RunState& state, const std::vector<std::string>& words) {
  if (state.ComPort > 0) OpenCallerPort(state.Display, static_cast<int>(state.ComPort));
  Refusal refusal;
  if (!ReadDelay(state)) refusal = Shown(RefuseWith("Error with time delay setting, run setup.", kExitDelay));
  state.UploadPath = BuildUploadPath(words);
  if (!refusal.Refused) HoldRunDirectories(state);
  if (!refusal.Refused) refusal = Shown(DirectoryConflict(state));
  if (!refusal.Refused) refusal = Shown(ClaimTestDir(state));
  if (refusal.Refused) CloseCallerPort(state.Display);
  return refusal;
}

}  // namespace

Refusal StartRun(RunState& state, const std::vector<std::string>& words) {
  Refusal refusal = ReadCommandAndConfig(state, words);
  if (!refusal.Refused) refusal = OpenPortAndCheckSettings(state, words);
  if (refusal.Refused) return refusal;
  OpenActivityLog(state.Log, TextOf(state.Config.LogFile));
  PrepareMoves(state);
  state.TestCount = LargerCount(state.Config);
  return {};
}

int RunChecker(RunState& state, const std::vector<std::string>& words) {
  if (Refusal refusal = StartRun(state, words); refusal.Refused) return refusal.ExitCode;
  ShowLine(state.Display, "");
  ShowLine(state.Display, "");
  ForEveryFile(state, [&](const dos::SearchRec& found) { CheckFile(state, UploadOf(state.Receive, found)); });
  EndRun(state);
  return kExitNormal;
}

int EndOnRunError(RunState& state, const RunError& error) {
  CloseAfterFailure(state);
  LocalLineEnd();
  ShowErrorLine(RunErrorReport(error));
  host::FlushLocalScreen();
  return error.code;
}
