#include "checker/directory_guard.h"

#include <vector>

#include "platform/dos/held_dir.h"

namespace {

using dos::HeldDir;
using dos::SameDirectory;

struct NamedDirectory {
  const HeldDir& dir;
  const char* label;
};

// The test directory is emptied whole after every file, subdirectories
// included, so none of the checker's other directories may be it or lie
// below it.
std::string TestDirConflict(const RunState& state) {
  if (state.TestDir.empty()) return "No test directory is set";
  const NamedDirectory others[] = {{state.Receive, "receive directory"},
                                   {state.Hold, "hold directory"},
                                   {state.Upload, "upload directory"},
                                   {state.Home, "home directory"},
                                   {state.LogDir, "log file's directory"}};
  std::vector<const HeldDir*> held;
  for (const NamedDirectory& other : others) held.push_back(&other.dir);
  std::vector<bool> below = dos::WhichLieBelow(held, state.Test);
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (SameDirectory(state.Test, others[i].dir)) return std::string("The test directory is the ") + others[i].label;
    if (below[i]) return std::string("The ") + others[i].label + " lies in the test directory";
  }
  return "";
}

// Every file of the receive directory is taken for an upload: the log would
// be moved off to where callers download, and MERVOCK.CFG with it.
std::string ReceiveDirConflict(const RunState& state) {
  if (SameDirectory(state.Hold, state.Receive)) return "The hold directory is the receive directory";
  if (SameDirectory(state.LogDir, state.Receive)) return "The log file lies in the receive directory";
  if (SameDirectory(state.Start, state.Receive)) return "The checker was started in the receive directory";
  if (UsesUploadDirectory(state) && SameDirectory(state.Upload, state.Receive)) {
    return "The upload directory is the receive directory";
  }
  return "";
}

// Failed files would be offered to callers, and a failed file would take
// the place of the sysop's file of its name there (the hold directory
// replaces older files).
std::string HoldDirConflict(const RunState& state) {
  if (UsesUploadDirectory(state) && SameDirectory(state.Hold, state.Upload)) return "The hold directory is the upload directory";
  return "";
}

// A caller's file moved there could take the place of MERVOCK.CFG or the
// log, or be read as the configuration by the next run.
std::string OwnFilesConflict(const RunState& state) {
  const NamedDirectory targets[] = {{state.Hold, "hold directory"}, {state.Upload, "upload directory"}};
  for (const NamedDirectory& target : targets) {
    if (&target.dir == &state.Upload && !UsesUploadDirectory(state)) continue;
    std::string where = std::string("the ") + target.label;
    if (SameDirectory(state.Start, target.dir)) return "The checker was started in " + where;
    if (SameDirectory(state.Home, target.dir)) return "The home directory is " + where;
    if (SameDirectory(state.LogDir, target.dir)) return "The log file lies in " + where;
  }
  return "";
}

// The host's root holds the system itself: a hold or upload directory
// there would put callers' files beside /etc and /usr.
std::string HostRootConflict(const RunState& state) {
  if (dos::IsHostRoot(state.Hold)) return "The hold directory is the host's root directory /";
  if (UsesUploadDirectory(state) && dos::IsHostRoot(state.Upload)) {
    return "The upload directory is the host's root directory /";
  }
  return "";
}

}  // namespace

bool UsesUploadDirectory(const RunState& state) {
  return state.CopyPassed || state.Mode == RunMode::Rescan || state.Mode == RunMode::Release;
}

std::string DirectoryConflictReason(const RunState& state) {
  std::string conflict = HostRootConflict(state);
  if (conflict.empty()) conflict = TestDirConflict(state);
  if (conflict.empty()) conflict = ReceiveDirConflict(state);
  if (conflict.empty()) conflict = HoldDirConflict(state);
  if (conflict.empty()) conflict = OwnFilesConflict(state);
  return conflict;
}

Refusal DirectoryConflict(const RunState& state) {
  std::string reason = DirectoryConflictReason(state);
  if (reason.empty()) return {};
  return RefuseWith("   ERROR:  " + reason + ", run setup.", kExitStartUp);
}
