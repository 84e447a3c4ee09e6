#include "checker/run_directories.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "checker/activity_log.h"
#include "checker/outside_command.h"
#include "checker/run_error.h"
#include "config/config_file.h"
#include "platform/dos/temp_files.h"
#include "platform/dos/unpacked_tree.h"

namespace {

// An empty receive directory leaves the start-up directory current.
std::string ReceiveDirectory(const std::string& receiveDir) { return receiveDir.empty() ? "." : receiveDir; }

void HoldIfSet(const std::string& dosPath, dos::HeldDir& dir, const dos::FileId* linksRefusedIn = nullptr,
               const dos::FoundDirectory* from = nullptr) {
  if (!dosPath.empty()) dos::HoldDirectory(dosPath, dir, linksRefusedIn, from);
}

std::vector<std::string> CheckerFileNames() {
  std::vector<std::string> names{std::string(kConfigFileName)};
  for (char digit = '0'; digit <= '9'; ++digit) names.push_back(NodeFileName(digit));
  return names;
}

// The scanner and the engines run for every later upload, so a caller's
// file of their name must never take their place.
void KeepPrograms(const ConfigRecord& config, std::vector<dos::FileId>& keep) {
  std::vector<HostCommand> commands{ScannerCommand(TextOf(config.VirusScanner), "")};
  for (std::size_t slot = 0; slot < EnginesInUse(config); ++slot) {
    commands.push_back(EngineCommand(TextOf(config.EngineCmd[slot]), ""));
  }
  for (const HostCommand& command : commands) {
    dos::FileId id;
    if (!command.Program.empty() && dos::IdOfHostFile(command.Program, id)) keep.push_back(id);
  }
}

// What a move must never replace; only rules that replace older entries
// ask, and the run's own never do, so the scanner and the engines are not
// looked up for them at every start.
void KeepOwnFiles(RunState& state, dos::MoveRules& rules) {
  std::vector<dos::FileId> keep;
  dos::FileId log;
  if (LogFileId(state.Log, log)) keep.push_back(log);
  KeepPrograms(state.Config, keep);
  rules.keepNames = CheckerFileNames();
  rules.keep.insert(rules.keep.end(), keep.begin(), keep.end());
}

// A test directory that a run stopped in the middle left locked gets its
// owner's rights back: through the held descriptor when it could be held,
// else by its path first, since holding needs the right to read it.
void HoldTestDirectory(RunState& state, const dos::FileId* callers, const dos::FoundDirectory& from) {
  if (state.TestDir.empty()) return;
  dos::HoldDirectory(state.TestDir, state.Test, callers, &from);
  if (state.Test.error != 0 && dos::MendDirectoryMode(state.TestDir, callers, &from) == 0) {
    dos::HoldDirectory(state.TestDir, state.Test, callers, &from);
  }
  mode_t ownMode = 0;
  if (state.Test.error == 0) dos::TakeDirectoryMode(state.Test, ownMode);
}

}  // namespace

std::string HoldDirectoryOf(const std::string& holdDir) { return holdDir.empty() ? "\\" : holdDir; }

std::string UploadDirectory(const std::string& uploadPath) {
  if (uploadPath.size() > 1 && uploadPath.back() == '\\' && uploadPath[uploadPath.size() - 2] != ':') {
    return uploadPath.substr(0, uploadPath.size() - 1);
  }
  return uploadPath;
}

void HoldRunDirectories(RunState& state) {
  ThrowIfFailed(dos::HoldDirectory(".", state.Start), "cannot keep the start-up directory");
  HoldIfSet(LogDirectory(TextOf(state.Config.LogFile)), state.LogDir);
  dos::HoldDirectory(ReceiveDirectory(state.ReceiveDir), state.Receive);
  // The other settings are taken from the receive directory, as DOS would
  // from the current one. With no receive directory that could be entered
  // they are taken from where the checker started; the run ends before any
  // file is touched.
  if (int enterable = dos::CheckEnterable(state.Receive); enterable != 0) {
    dos::ReleaseDirectory(state.Receive);
    state.Receive.error = enterable;
  }
  // Every entry of the receive directory is a caller's: a symbolic link
  // there never stands for one of the checker's directories.
  const dos::FileId* callers = state.Receive.error == 0 ? &state.Receive.id : nullptr;
  const dos::HeldDir& base = state.Receive.error == 0 ? state.Receive : state.Start;
  const dos::FoundDirectory from = dos::LocationOfDirectory(base.fd);
  HoldTestDirectory(state, callers, from);
  dos::HoldDirectory(HoldDirectoryOf(state.HoldDir), state.Hold, callers, &from);
  dos::HoldDirectory(UploadDirectory(state.UploadPath), state.Upload, callers, &from);
  HoldIfSet(state.HomeDir, state.Home, callers, &from);
}

void PrepareMoves(RunState& state) {
  for (dos::MoveRules* rules : {&state.HoldRules, &state.UploadRules}) {
    if (rules->replaceEarlier) KeepOwnFiles(state, *rules);
  }
  dos::RemoveStaleTempFiles(state.Hold);
  if (state.CopyPassed) dos::RemoveStaleTempFiles(state.Upload);
}
