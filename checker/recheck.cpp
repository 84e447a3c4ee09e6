#include "checker/recheck.h"

#include <functional>

#include "checker/caller_display.h"
#include "checker/check_pipeline.h"
#include "checker/file_operations.h"
#include "checker/odd_entries.h"
#include "checker/outcome_notes.h"
#include "checker/run_directories.h"
#include "checker/run_sequence.h"
#include "checker/virus_scanner.h"
#include "platform/dos/dos_error.h"
#include "platform/host/scratch_files.h"
#include "platform/host/screen_text_filter.h"
#include "shared/strings.h"

namespace {

constexpr int kExitRefused = 1;

void ShowLocalLine(std::string_view text) {
  ScreenWrite(text);
  LocalLineEnd();
}

// The pipeline checks the files of the run's receive directory, so a walk
// of the hold or upload directory lends it that directory for the walk.
void ForEveryFileIn(RunState& state, const dos::HeldDir& dir, const std::string& text,
                    const std::function<void(const dos::SearchRec&)>& each) {
  dos::HeldDir receive = state.Receive;
  std::string receiveText = state.ReceiveDir;
  state.Receive = dir;
  state.ReceiveDir = text;
  ForEveryFile(state, each);
  state.Receive = receive;
  state.ReceiveDir = receiveText;
}

// A link, FIFO, device, socket or shared file is never read: passed over.
bool PassedOver(const RunState& state, const dos::SearchRec& found) {
  int odd = OddEntryStatus(state.Receive, found.hostName);
  if (odd != 0) ShowLocalLine("    " + found.name + ": " + OddEntryReason(odd) + ", passed over");
  return odd != 0;
}

std::string HoldText(const RunState& state) { return HoldDirectoryOf(state.HoldDir); }
std::string UploadText(const RunState& state) { return UploadDirectory(state.UploadPath); }

// --- --rescan ----------------------------------------------------------------

struct Tally {
  int checked = 0;
  int failed = 0;
  int passedOver = 0;
  std::vector<dos::SearchRec> releasable;  // held files that now pass
};

// Held files stay where they are, whatever the check finds, and write no
// log line: the log has them from when they were held.
Disposal HeldFilesRules() {
  return Disposal{.DeleteRejected = false, .HoldFailed = false, .MovePassed = false, .LogPassed = false,
                  .LogFailed = false, .RecordPassed = false, .RecordFailed = false};
}

// A file of the upload directory that now fails is held, with the lines a
// failure of its kind writes; one that passes stays, unlogged.
Disposal UploadedFilesRules() {
  return Disposal{.DeleteRejected = false, .HoldFailed = true, .MovePassed = false, .LogPassed = false,
                  .LogFailed = true, .RecordPassed = false, .RecordFailed = true};
}

Tally RecheckDirectory(RunState& state, const dos::HeldDir& dir, const std::string& text, Disposal rules) {
  state.Rules = rules;
  Tally tally;
  ForEveryFileIn(state, dir, text, [&](const dos::SearchRec& found) {
    if (PassedOver(state, found)) {
      ++tally.passedOver;
      return;
    }
    CheckFile(state, UploadOf(state.Receive, found));
    ++tally.checked;
    if (state.Outcome.Fate != UploadFate::Passed) ++tally.failed;
    else if (!rules.HoldFailed) tally.releasable.push_back(found);
  });
  return tally;
}

// A scanner that fails everything (clamd down, no signatures) would send
// the whole upload directory off-line, so a clean sample must pass first.
Refusal ScannerComplaint(RunState& state) {
  std::string scratch;
  if (int code = host::MakeScratchDirectory(scratch); code != dos::kOk) {
    return RefuseWith("   ERROR:  cannot make a scratch directory for the scanner's sample (" + dos::DosErrorText(code) +
                          "): check TMPDIR",
                      kExitRefused);
  }
  std::string sample = scratch + "/CLEAN.TXT";
  int status = host::WriteScratchFile(sample, "A clean file of the mervock rescan.\r\n") == dos::kOk
                   ? ScanForVirus(state.Scanner, TextOf(state.Config.VirusScanner), sample).status
                   : -1;
  host::RemoveScratchDirectory(scratch);
  if (status == 0) return {};
  return RefuseWith("   ERROR:  the virus scanner fails a clean file (status " + std::to_string(status) +
                        "), so nothing was checked again: mend it (mervock --self-test shows how) and rescan",
                    kExitRefused);
}

std::string Files(int count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

void ShowSummary(RunState& state, const Tally& held, const Tally& uploaded) {
  ShowLine(state.Display, "Rescan done: " + Files(held.checked) + " in the hold directory, " +
                              std::to_string(held.releasable.size()) + " of them now pass; " +
                              Files(uploaded.checked) + " in the upload directory, " +
                              std::to_string(uploaded.failed) + " of them moved off-line; " +
                              std::to_string(held.passedOver + uploaded.passedOver) +
                              " other entries passed over.");
  for (const dos::SearchRec& found : held.releasable) {
    ShowLine(state.Display, "    Releasable: " + found.name + " (" + host::ScreenLineText(found.hostName) +
                                "): mervock --release " + found.name);
  }
}

// --- --release ---------------------------------------------------------------

// Held files are named by their host name or, for a name a command line
// cannot hold, by the DOS alias the checker shows for it.
bool NamesHeldFile(const dos::SearchRec& found, const std::string& name) {
  return found.hostName == name || found.name == UpperStr(name);
}

// The held file moves to the upload directory unchecked; only the results
// file and the system log record it.
void ReleaseUnchecked(RunState& state, const dos::SearchRec& found) {
  BeginOutcome(state, UploadOf(state.Receive, found));
  ShowLine(state.Display, " ");
  ShowText(state.Display, " Moving file to Upload directory,  please wait...");
  std::string placed = MoveFile(RunDir{state.Receive, state.ReceiveDir}, found.name, found.hostName,
                                RunDir{state.Upload, UploadText(state)}, state.UploadRules);
  state.Outcome.Fate = UploadFate::ReleasedUnchecked;
  state.Outcome.Reason = "released unchecked by the sysop (--force)";
  NotePlaced(state, placed);
  RecordOutcome(state.Results, state.Outcome, state.ComPort);
  ShowLine(state.Display, " ");
  ShowLine(state.Display, " ");
}

// Checked again as an upload is; it moves to the upload directory, with the
// passed lines in the log, only when it passes.
int ReleaseChecked(RunState& state, const dos::SearchRec& found) {
  state.Rules = Disposal{.DeleteRejected = false, .HoldFailed = false, .MovePassed = true, .LogPassed = true,
                         .LogFailed = false, .RecordPassed = true, .RecordFailed = false};
  CheckFile(state, UploadOf(state.Receive, found));
  if (state.Outcome.Fate == UploadFate::Passed) return kExitNormal;
  std::string status = state.Outcome.Status ? " (status " + std::to_string(*state.Outcome.Status) + ")" : "";
  ShowLocalLine("   ERROR:  " + found.name + " still fails: " + state.Outcome.Reason + status +
                "; it stays in the hold directory");
  return kExitRefused;
}

int ReleaseHeldFile(RunState& state, const std::string& name, bool force) {
  int code = kExitRefused;
  bool seen = false;
  ForEveryFileIn(state, state.Hold, HoldText(state), [&](const dos::SearchRec& found) {
    if (seen || !NamesHeldFile(found, name)) return;
    seen = true;
    if (int odd = OddEntryStatus(state.Receive, found.hostName); odd != 0) {
      ShowLocalLine("   ERROR:  " + found.name + " is no regular file (" + OddEntryReason(odd) +
                    "); it stays in the hold directory");
      return;
    }
    if (!force) {
      code = ReleaseChecked(state, found);
      return;
    }
    ReleaseUnchecked(state, found);
    code = kExitNormal;
  });
  if (!seen) ShowLocalLine("   ERROR:  " + name + " is not in the hold directory " + HoldText(state));
  return code;
}

}  // namespace

int RunRescan(RunState& state, const std::vector<std::string>& words) {
  state.Mode = RunMode::Rescan;
  if (Refusal refusal = StartRun(state, words.empty() ? std::vector<std::string>{"0"} : words); refusal.Refused) {
    return refusal.ExitCode;
  }
  state.DelayMs = 0;  // no caller waits to read the screen
  if (Refusal refusal = ScannerComplaint(state); refusal.Refused) {
    ShowLocalLine(refusal.Line);
    EndRun(state);
    return refusal.ExitCode;
  }
  ShowLine(state.Display, "");
  ShowLine(state.Display, "");
  // The hold directory first, so that what the upload directory sends there
  // is not checked twice.
  Tally held = RecheckDirectory(state, state.Hold, HoldText(state), HeldFilesRules());
  Tally uploaded = RecheckDirectory(state, state.Upload, UploadText(state), UploadedFilesRules());
  ShowSummary(state, held, uploaded);
  EndRun(state);
  return kExitNormal;
}

int RunRelease(RunState& state, const std::vector<std::string>& words, bool force) {
  state.Mode = RunMode::Release;
  std::vector<std::string> start{"0"};  // the sysop's screen only
  if (words.size() > 1) start.push_back(words[1]);
  if (Refusal refusal = StartRun(state, start); refusal.Refused) return refusal.ExitCode;
  state.DelayMs = 0;
  int code = ReleaseHeldFile(state, words.at(0), force);
  EndRun(state);
  return code;
}
