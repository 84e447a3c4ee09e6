#include "checker/check_pipeline.h"

#include <optional>
#include <string>

#include "checker/archive_formats.h"
#include "checker/archive_inspection.h"
#include "checker/engine_choice.h"
#include "checker/file_operations.h"
#include "checker/log_lines.h"
#include "checker/odd_entries.h"
#include "checker/outcome_notes.h"
#include "checker/outside_command.h"
#include "checker/reject_rule.h"
#include "checker/run_directories.h"
#include "checker/run_error.h"
#include "checker/test_dir_marker.h"
#include "checker/unpack_watch.h"
#include "checker/unpacked_tree.h"
#include "checker/virus_scanner.h"
#include "platform/dos/path_walk.h"
#include "platform/host/break_handling.h"
#include "platform/host/local_screen.h"
#include "shared/strings.h"
#include "shared/text.h"

namespace {

constexpr char kBell = 7;

// The upload's host path, for the outside programs.
std::string UploadHostPath(const RunState& state, const Upload& upload) {
  return dos::JoinHost(state.Receive.hostPath, upload.HostName);
}

RunDir ReceiveRunDir(const RunState& state) { return RunDir{state.Receive, state.ReceiveDir}; }

void ShowBlankLines(RunState& state, int count) {
  host::ScreenBatch batch;
  for (int i = 0; i < count; ++i) ShowLine(state.Display, " ");
}

// From the lock to the emptying: a break empties TestDir before the
// checker ends.
void HoldingTestDir(RunState& state) {
  state.TestLocked = true;
  host::EmptyTestDirOnBreak(state.Test.fd, kTestDirMarker.data());
}

// Locks TestDir against the checkers of other nodes that share it.
void LockTestDir(RunState& state) {
  if (state.TestLocked) return;
  ThrowIfFailed(host::LockHeldDirectory(state.Test, state.TestLock), "cannot lock " + state.TestDir, state.Test.hostPath);
  HoldingTestDir(state);
}

// The log lines of a check; a re-check writes only those of a file it
// moves off-line.
void LogPassed(RunState& state, const std::string& line) {
  if (state.Rules.LogPassed) WriteLogLine(state.Log, line);
}

void LogFailed(RunState& state, const std::string& line) {
  if (state.Rules.LogFailed) WriteLogLine(state.Log, line);
}

// The text before a file is moved off-line; a file checked where it is
// held already stays there, and the text says so.
void ShowHoldText(RunState& state, std::string_view moving, std::string_view kept) {
  ShowText(state.Display, state.Rules.HoldFailed ? moving : kept);
}

void HoldFile(RunState& state, const Upload& upload) {
  if (state.Rules.HoldFailed) {
    NotePlaced(state, MoveFile(ReceiveRunDir(state), upload.Name, upload.HostName,
                               RunDir{state.Hold, HoldDirectoryOf(state.HoldDir)}, state.HoldRules, &upload.FirstLook));
  }
  ShowBlankLines(state, 2);
}

void MovePassedFile(RunState& state, const Upload& upload) {
  if (!state.Rules.MovePassed) return;
  ShowText(state.Display, " Moving file to Upload directory,  please wait...");
  NotePlaced(state, MoveFile(ReceiveRunDir(state), upload.Name, upload.HostName,
                             RunDir{state.Upload, UploadDirectory(state.UploadPath)}, state.UploadRules,
                             &upload.FirstLook));
  ShowBlankLines(state, 2);
}

void ShowNotAccepted(RunState& state, const Upload& upload) {
  host::ScreenBatch batch;
  ShowLine(state.Display, " ");
  ShowLine(state.Display, JoinText({UpperStr(upload.Name), " is not accepted on this system!"}));
  ShowLine(state.Display, " ");
}

// A re-check holds a file whose extension is now rejected instead of
// deleting it: it passed once and may be a caller's good upload.
void RejectFile(RunState& state, const Upload& upload) {
  std::string reason = "extension " + std::string(ExtensionOf(upload.Name)) + " is not accepted";
  ShowNotAccepted(state, upload);
  if (!state.Rules.DeleteRejected) {
    ShowHoldText(state, "   Moving file off-line, please wait.....", "   Kept in the hold directory.");
    LogFailed(state, RejectedLine(upload.Name));
    state.Outcome.Fate = UploadFate::Held;  // by the reject list: no status, as a deletion has none
    state.Outcome.Reason = reason;
    return HoldFile(state, upload);
  }
  ShowText(state.Display, "   Deleting file, please wait.....");
  WriteLogLine(state.Log, RejectedLine(upload.Name));
  NoteDeleted(state, reason);
  DeleteUpload(ReceiveRunDir(state), upload.Name, upload.HostName);
  ShowBlankLines(state, 2);
}

int RunScanner(RunState& state, const std::string& targetHostPath, int openedFd = -1) {
  ScanVerdict verdict =
      ScanForVirus(state.Scanner, TextOf(state.Config.VirusScanner), targetHostPath, state.Receive, openedFd);
  if (verdict.status != 0 && !verdict.reason.empty()) NoteHoldReason(state, verdict.reason);
  return verdict.status;
}

void HoldSuspectFile(RunState& state, const Upload& upload) {
  ShowHoldText(state, "  Suspected virus found in file!  Moving off-line, please wait...",
               "  Suspected virus found in file!  Kept in the hold directory.");
  HoldFile(state, upload);
}

void ShowOk(RunState& state) {
  host::ScreenBatch batch;
  ShowLine(state.Display, "OK");
  ShowLine(state.Display, " ");
}

void PassScannedFile(RunState& state, const Upload& upload) {
  NotePassed(state, "passed VIRUS scan");
  ShowOk(state);
  LogPassed(state, ScanPassedLine(upload.Name));
  MovePassedFile(state, upload);
}

// Logs the failed scan's status and holds the file.
void HoldFailedScan(RunState& state, const Upload& upload, int status) {
  std::string odd = OddEntryReason(status);
  NoteHeld(state, status, odd.empty() ? "FAILED virus scan" : odd);
  ShowLine(state.Display, " ");
  LogFailed(state, ScanFailedLine(upload.Name, status));
  HoldSuspectFile(state, upload);
}

// The archive's own file first, as a plain upload is scanned: it may hold
// bytes its engine never unpacks (data in front of a ZIP). The tree is
// scanned only when the file passed.
void ScanUnpackedFiles(RunState& state, const Upload& upload) {
  {
    host::ScreenBatch batch;
    ShowText(state.Display, "    Scanning files for virus, please wait...");
    LocalLineEnd();
  }
  ThrowIfFailed(state.Test.error, "cannot find " + state.TestDir, state.Test.hostPath);
  int status = RunScanner(state, UploadHostPath(state, upload), upload.File.Fd());
  if (status == 0) status = RunScanner(state, state.Test.hostPath);
  if (status == 0) return PassScannedFile(state, upload);
  HoldFailedScan(state, upload, status);
}

void HoldDamagedArchive(RunState& state, const Upload& upload, const std::string& ext, int status) {
  NoteHeld(state, status, "Error in " + ext + " file");
  ShowLine(state.Display, " ");
  ShowLine(state.Display, JoinText({"     Error in ", ext, " file! ", std::string(1, kBell)}));
  ShowLine(state.Display, " ");
  ShowHoldText(state, "       Moving file off-line for Sysop review, please wait....",
               "       Kept in the hold directory for Sysop review.");
  LogFailed(state, EngineErrorLine(upload.Name, status));
  HoldFile(state, upload);
}

// Why the checker holds an archive, on the local screen and for the record.
void ShowHoldReason(RunState& state, const std::string& reason) {
  ScreenWrite(reason);
  LocalLineEnd();
  NoteHoldReason(state, reason);
}

// The reason an archive is held without its engine, on the local screen.
void ShowRefusal(RunState& state, const Inspection& inspection) {
  ScreenWrite("Archive refused, " + inspection.Reason);
  LocalLineEnd();
  NoteHoldReason(state, "archive refused, " + inspection.Reason);
}

// The limits on what the engine may unpack, looked at while it runs in
// TestDir: the checker's own status when the test directory passed one,
// else 0.
int WatchedEngineRun(RunState& state, const HostCommand& command, int& engineStatus) {
  if (!WatchesUnpacking(state.Limits)) {
    engineStatus = RunProgramIn(state.Test, command);
    return 0;
  }
  int passed = 0;
  engineStatus = RunProgramIn(state.Test, command,
                              [&] { return (passed = UnpackedTreeStatus(state.Test, state.Limits)) != 0; });
  if (passed != 0) ShowHoldReason(state, UnpackingStoppedReason(passed));
  return passed;
}

// The engine starts in TestDir and unpacks there, the directory locked
// while it runs; what it unpacked must then be fit for the scan and all the
// listing names.
int RunEngine(RunState& state, const Upload& upload, const HostCommand& command, const Inspection& inspection) {
  TestDirMode own = MendTestDir(state);
  ThrowIfFailed(state.Test.error, "cannot change to " + state.TestDir, state.Test.hostPath);
  LockTestDir(state);
  int status = 0;
  int passed = WatchedEngineRun(state, command, status);
  RestoreTestDir(state, own);
  if (passed != 0) return passed;
  TreeVerdict verdict = AuditUnpackedTree(state, upload, status, inspection);
  if (!verdict.Reason.empty()) ShowHoldReason(state, verdict.Reason);
  return verdict.Status;
}

// The engine runs only when the inspection let it.
void TestArchive(RunState& state, const Upload& upload, std::size_t engine, const Inspection& inspection) {
  std::string ext = TextOf(state.Config.EngineExt[engine]);
  HostCommand command;
  {
    host::ScreenBatch batch;
    ShowLine(state.Display, " ");
    ShowText(state.Display, JoinText({"Un", ext, "ing ", upload.Name, ", please wait..."}));
    command = EngineCommand(TextOf(state.Config.EngineCmd[engine]), UploadHostPath(state, upload));
    LocalLineEnd();
  }
  int status = inspection.Status;
  if (status != 0) ShowRefusal(state, inspection);
  else status = RunEngine(state, upload, command, inspection);
  if (status != 0) return HoldDamagedArchive(state, upload, ext, status);
  if (!state.Outcome.Description) NoteUnpackedDescription(state);
  ShowOk(state);
  LogPassed(state, EnginePassedLine(upload.Name, ext));
  ScanUnpackedFiles(state, upload);
}

void ShowScanningFile(RunState& state, const Upload& upload) {
  host::ScreenBatch batch;
  ShowLine(state.Display, " ");
  ShowText(state.Display, JoinText({"    Scanning ", upload.Name, " for virus, please wait..."}));
  LocalLineEnd();
}

void ScanPlainFile(RunState& state, const Upload& upload) {
  ShowScanningFile(state, upload);
  int status = RunScanner(state, UploadHostPath(state, upload), upload.File.Fd());
  if (status == 0) return PassScannedFile(state, upload);
  NoteHeld(state, status, "FAILED virus scan");
  ShowBlankLines(state, 2);
  // A suspect file leaves no log line; a file held unchecked (no clamd
  // could scan it, say) is logged with the checker's own status.
  if (status >= kFirstCheckerStatus) LogFailed(state, ScanFailedLine(upload.Name, status));
  HoldSuspectFile(state, upload);
}

// An archive by content on the plain path, held by the rules of its
// listing: logged and held like a failed scan.
void HoldUncheckedFile(RunState& state, const Upload& upload, const Inspection& inspection) {
  ShowScanningFile(state, upload);
  ShowRefusal(state, inspection);
  HoldFailedScan(state, upload, inspection.Status);
}

bool Matches(const FixedText<3>& entry, std::string_view ext) { return TextOf(entry) == ext; }

struct FirstRule {
  bool reject = false;
  std::optional<std::size_t> engine;
};

// Only the first rule that matches the extension applies, so a file that
// was deleted or moved is never handled twice.
FirstRule FirstRuleFor(const RunState& state, const Upload& upload, std::string_view ext) {
  std::string callerExt = CallerExtensionOf(upload.HostName);
  for (std::size_t i = 0; i < state.TestCount; ++i) {
    if (i < RejectsInUse(state.Config) && RejectEntryMatches(TextOf(state.Config.RejectExt[i]), ext, callerExt)) {
      return FirstRule{true, {}};
    }
    if (i < EnginesInUse(state.Config) && Matches(state.Config.EngineExt[i], ext)) return FirstRule{false, i};
  }
  return {};
}

// A rejected extension is deleted unread. Otherwise the content decides:
// an archive by content goes to the engine of its format, whatever its
// extension, and is held when only its extension has one, since that
// engine would open it by content, unlisted. Content the format table does
// not know goes to the extension's engine; with no engine either way the
// file is scanned as itself, unless its listing holds it.
bool ApplyFirstRule(RunState& state, const Upload& upload) {
  std::string_view ext = ExtensionOf(upload.Name);
  FirstRule rule = FirstRuleFor(state, upload, ext);
  if (rule.reject) {
    RejectFile(state, upload);
    return true;
  }
  Inspection inspection = InspectArchive(UploadHostPath(state, upload), state.Limits,
                                         host::OpenedFile{upload.File.Fd(), upload.FirstLook.size});
  if (inspection.Description) NoteDescription(state, *inspection.Description);
  std::optional<std::size_t> engine = EngineForContent(state.Config, state.TestCount, inspection.Format, ext);
  if (!engine && rule.engine && inspection.Format != host::ArchiveFormat::None) {
    inspection = NoEngineForContent(inspection.Format, FormatName(inspection.Format));
  }
  if (!engine) engine = rule.engine;
  if (engine) {
    TestArchive(state, upload, *engine, inspection);
    return true;
  }
  if (inspection.Status == 0) return false;
  HoldUncheckedFile(state, upload, inspection);
  return true;
}

void EmptyTestDir(RunState& state) {
  LockTestDir(state);
  MendTestDir(state);
  EmptyDirectory(RunDir{state.Test, state.TestDir}, kTestDirMarker);
  host::EmptyTestDirOnBreak(-1, nullptr);
  host::UnlockDirectory(state.TestLock);
  state.TestLocked = false;
}

}  // namespace

// A node that holds the lock now is unpacking there and empties it after
// its file; the run does not wait for it.
void EmptyTestDirAtStart(RunState& state) {
  if (state.Test.error != 0) return;  // reported where an engine needs it
  ThrowIfFailed(host::TryLockHeldDirectory(state.Test, state.TestLock), "cannot lock " + state.TestDir, state.Test.hostPath);
  if (state.TestLock.fd < 0) return;
  HoldingTestDir(state);
  EmptyTestDir(state);
}

std::string_view ExtensionOf(std::string_view name) {
  std::size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

void CheckFile(RunState& state, const Upload& upload) {
  BeginOutcome(state, upload);
  // A link or special entry is not scanned: nothing is read through it.
  if (int status = OddEntryStatus(upload.FirstLook); status != 0) {
    HoldFailedScan(state, upload, status);
  } else if (!ApplyFirstRule(state, upload)) {
    ScanPlainFile(state, upload);
  }
  bool passed = state.Outcome.Fate == UploadFate::Passed;
  if (passed ? state.Rules.RecordPassed : state.Rules.RecordFailed) {
    RecordOutcome(state.Results, state.Outcome, state.ComPort);
  }
  // Only an engine puts anything there, and it holds the lock from then on;
  // a missing test directory still ends the run here, as it always did.
  if (state.TestLocked || state.Test.error != 0) EmptyTestDir(state);
}
