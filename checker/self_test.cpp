#include "checker/self_test.h"

#include "checker/activity_log.h"
#include "checker/caller_display.h"
#include "checker/command_line.h"
#include "checker/directory_guard.h"
#include "checker/host_settings.h"
#include "checker/path_hint.h"
#include "checker/run_directories.h"
#include "checker/run_error.h"
#include "checker/run_sequence.h"
#include "checker/self_test_programs.h"
#include "checker/self_test_report.h"
#include "checker/test_dir_claim.h"
#include "checker/unpack_limits.h"
#include "config/config_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/held_dir.h"
#include "platform/host/access_check.h"
#include "shared/whole_number.h"

namespace {

// The host path after a DOS path; a device (NUL, CON) has none.
std::string HostPart(const dos::HostPath& host) {
  return host.error == 0 && !host.path.empty() ? " (" + host.path + ")" : "";
}

constexpr std::string_view kCreateIt = "create it (the setup offers to) or correct the setting";

// A missing directory is named where it was looked for, so a drive map
// that points elsewhere shows.
std::string MissingHint(const std::string& dosPath, std::string_view remedy, const dos::HeldDir* from = nullptr) {
  return "does not exist, " + WhereLookedFor(dosPath, from) + ": " + std::string(remedy);
}

std::string HintFor(int code, const std::string& dosPath) {
  switch (code) {
    case dos::kFileNotFound:
    case dos::kPathNotFound:
      return MissingHint(dosPath, kCreateIt);
    case dos::kInvalidDrive:
      return "drive " + std::string(dosPath.substr(0, 2)) + " is not mapped: set MERVO_DRIVE_" +
             std::string(dosPath.substr(0, 1));
    case dos::kAccessDenied:
      return "is no directory, or this user may not list, enter and write it";
    default:
      return dos::DosErrorText(code);
  }
}

// A relative `dosDir` is taken from `from` when given, else from the
// current directory.
void CheckDirectory(SelfTestReport& report, const std::string& label, const std::string& dosDir,
                    const dos::HeldDir* from = nullptr, std::string_view missingRemedy = kCreateIt) {
  dos::HostPath host = dos::ResolveExisting(dosDir, from);
  int code = host.error != 0 ? host.error : host::CheckUsableDirectory(host.path);
  // A missing directory is named where it would be made, so a drive map
  // that points elsewhere shows.
  std::string check =
      label + " " + dosDir + HostPart(host.error == 0 ? host : dos::ResolveForCreate(dosDir, dos::NewName::UpperCase, from));
  if (code == dos::kOk) return ReportOk(report, check);
  bool missing = code == dos::kFileNotFound || code == dos::kPathNotFound;
  ReportFailed(report, check, missing ? MissingHint(dosDir, missingRemedy, from) : HintFor(code, dosDir));
}

// Each directory as the run sees it: the receive directory from the current
// one, the others from the receive directory (from the current one when the
// receive directory cannot be entered). The upload directory is the one the
// run's UploadPath names (the root of the drive without one), since a
// missing one stops the run at the first passed file.
void CheckDirectories(SelfTestReport& report, const RunState& state) {
  std::string receive = state.ReceiveDir.empty() ? "." : state.ReceiveDir;
  CheckDirectory(report, "Receive directory", receive);
  dos::HeldDir held;
  dos::HoldDirectory(receive, held);
  const dos::HeldDir* from = dos::CheckEnterable(held) == dos::kOk ? &held : nullptr;
  CheckDirectory(report, "Test directory", state.TestDir.empty() ? "." : state.TestDir, from);
  CheckDirectory(report, "Hold directory", state.HoldDir.empty() ? "\\" : state.HoldDir, from);
  if (state.CopyPassed) {
    CheckDirectory(report, "Upload directory", UploadDirectory(state.UploadPath), from,
                   "create it, or give the UploadPath the node's script gives the checker");
  }
  if (!state.HomeDir.empty()) CheckDirectory(report, "Home directory", state.HomeDir, from);
  dos::ReleaseDirectory(held);
}

void CheckDirectorySettings(SelfTestReport& report, const RunState& state) {
  const char* check = "Directory settings keep uploads safe";
  try {
    RunState held = state;
    HoldRunDirectories(held);
    std::string reason = DirectoryConflictReason(held);
    std::string foreign = reason.empty() ? ForeignTestDirReason(held) : "";
    if (!foreign.empty()) return ReportFailed(report, check, foreign + ": the checker refuses to run");
    if (reason.empty()) return ReportOk(report, check);
    ReportFailed(report, check, reason + ": the checker refuses to run, correct it in the setup");
  } catch (const RunError& error) {
    ReportFailed(report, check, RunErrorReport(error));
  }
}

std::string ParentOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The log is opened for appending without a line written, or, when it does
// not exist yet, its directory must let the checker create it.
void CheckLog(SelfTestReport& report, const std::string& logFile) {
  if (logFile.empty()) return ReportOk(report, "Log: LogFile is empty, log lines go to standard output");
  dos::HostPath existing = dos::ResolveExisting(logFile);
  std::string check = "Log " + logFile + HostPart(existing);
  if (existing.device != dos::Device::None) return ReportOk(report, check + ", a device");
  unsigned char attributes = 0;
  if (existing.error == 0 && dos::GetAttributes(logFile, attributes) == dos::kOk) {
    if (attributes & dos::kAttrDirectory) return ReportFailed(report, check, "is a directory: name a file");
    if (attributes & dos::kAttrReadOnly) return ReportFailed(report, check, "is read-only: give it write permission");
    int code = host::CheckAppendable(existing.path);
    if (code == dos::kOk) return ReportOk(report, check + " can be appended to");
    return ReportFailed(report, check, "cannot be opened for appending: " + dos::DosErrorText(code));
  }
  dos::HostPath created = dos::ResolveForCreate(logFile);
  int code = created.error != 0 ? created.error : host::CheckUsableDirectory(ParentOf(created.path));
  check = "Log " + logFile + HostPart(created);
  if (code == dos::kOk) return ReportOk(report, check + " will be created");
  ReportFailed(report, check, "its directory " + HintFor(code, LogDirectory(logFile)));
}

void CheckDelay(SelfTestReport& report, const RunState& state) {
  std::string delay = TextOf(state.Config.DelayText);
  std::string check = "Pause DelayText \"" + delay + "\"";
  if (DelayFromText(delay)) return ReportOk(report, check);
  ReportFailed(report, check, "is not a whole number of milliseconds: correct it in the setup");
}

void CheckHostSettings(SelfTestReport& report) {
  const char* check = "Settings from the environment (MERVO_TIMEOUT and the like)";
  Refusal refusal = HostSettingsComplaint();
  if (!refusal.Refused) return ReportOk(report, check);
  ReportFailed(report, check, refusal.Line);
}

void CheckCallerPort(SelfTestReport& report, RunState& state, const std::string& word) {
  std::optional<long> port = ReadWholeNumber(word);
  if (!port || *port < 0 || *port > 2) {
    return ReportFailed(report, "ComPort " + word, "is no port: give 0, 1 or 2");
  }
  if (*port == 0) return ReportOk(report, "ComPort 0: the local screen only");
  std::string check = "Caller's line COM" + std::to_string(*port);
  try {
    OpenCallerPort(state.Display, static_cast<int>(*port));
    CloseCallerPort(state.Display);
    // Named with its device: with MERVO_COM1 left out of the environment the
    // default device may open too, and it is not the caller's.
    ReportOk(report, "Caller's line " + state.Display.PortName + " opens");
  } catch (const RunError& error) {
    // The report says why the device would not open; a missing one also
    // points at the variable.
    bool missing = error.code == dos::kFileNotFound || error.code == dos::kPathNotFound;
    std::string hint = missing ? ": set MERVO_COM" + std::to_string(*port) + " to the caller's device" : "";
    ReportFailed(report, check, RunErrorReport(error) + hint);
  }
}

}  // namespace

int RunSelfTest(RunState& state, const std::vector<std::string>& words) {
  SelfTestReport report;
  ConfigLoad load = ReadConfigOverZeros(state.Config);
  if (!load.opened || load.error != 0) {
    ReportFailed(report, "Configuration MERVOCK.CFG",
                 "cannot be read here: run the self-test in the node's home directory, "
                 "or write one with mervocfg init");
    return ReportSummary(report);
  }
  ReportOk(report, "Configuration MERVOCK.CFG in " + dos::CurrentDirectory());
  TakeDirectories(state);
  state.UploadPath = BuildUploadPath(words);
  CheckDirectories(report, state);
  CheckDirectorySettings(report, state);
  CheckLog(report, std::string(LogFileName(TextOf(state.Config.LogFile))));
  CheckDelay(report, state);
  CheckHostSettings(report);
  if (!words.empty()) CheckCallerPort(report, state, words[0]);
  CheckOutsidePrograms(report, state.Config, UnpackLimitsFromEnvironment().Limits);
  return ReportSummary(report);
}
