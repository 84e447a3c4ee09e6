#include "checker/directory_guard.h"

#include <optional>

#include "checker/activity_log.h"
#include "checker/run_error.h"
#include "platform/dos/dos_path.h"
#include "platform/host/real_path.h"
#include "platform/host/working_directory.h"

namespace {

using HostDir = std::optional<std::string>;

HostDir HostDirectory(const std::string& dosDirectory) {
  if (dosDirectory.empty()) return std::nullopt;
  dos::HostPath host = dos::ResolveExisting(dosDirectory);
  if (host.error != 0) return std::nullopt;
  return host::RealPath(host.path);
}

// Both name one existing directory on the host, links followed.
bool SameDirectory(const HostDir& a, const HostDir& b) { return a && b && *a == *b; }

// `inner` is an existing directory below `outer`.
bool BelowDirectory(const HostDir& inner, const HostDir& outer) {
  if (!inner || !outer || *inner == *outer) return false;
  std::string prefix = outer->back() == '/' ? *outer : *outer + "/";
  return inner->compare(0, prefix.size(), prefix) == 0;
}

std::string UploadDirectory(const std::string& uploadPath) {
  if (uploadPath.size() > 1 && uploadPath.back() == '\\' && uploadPath[uploadPath.size() - 2] != ':') {
    return uploadPath.substr(0, uploadPath.size() - 1);
  }
  return uploadPath;
}

// An empty receive directory leaves the start-up directory current; an
// empty hold directory puts held files into the root.
std::string ReceiveDirectory(const std::string& receiveDir) { return receiveDir.empty() ? "." : receiveDir; }
std::string HoldDirectory(const std::string& holdDir) { return holdDir.empty() ? "\\" : holdDir; }

// The directories where the run uses them: the receive directory and the
// log from the start-up directory, the others with the receive directory
// current, as every per-file step and the end of the run use them.
struct RunDirectories {
  HostDir start, receive, test, hold, upload, home, log;
};

void ResolveFromReceiveDir(const RunState& state, RunDirectories& dirs) {
  dirs.test = HostDirectory(state.TestDir);
  dirs.hold = HostDirectory(HoldDirectory(state.HoldDir));
  dirs.upload = HostDirectory(UploadDirectory(state.UploadPath));
  dirs.home = HostDirectory(state.HomeDir);
}

RunDirectories ResolveAsUsed(const RunState& state) {
  RunDirectories dirs;
  dirs.start = HostDirectory(".");
  dirs.log = HostDirectory(LogDirectory(TextOf(state.Config.LogFile)));
  dirs.receive = HostDirectory(ReceiveDirectory(state.ReceiveDir));
  // A receive directory that cannot be entered ends the run before any file
  // is touched; the others are then taken from where the checker started.
  host::KeptDirectory start;
  Check(host::KeepWorkingDirectory(start), "cannot keep the start-up directory");
  if (dos::ChangeDirectory(ReceiveDirectory(state.ReceiveDir)) != 0) dirs.receive.reset();
  ResolveFromReceiveDir(state, dirs);
  Check(host::ReturnToKeptDirectory(start), "cannot return to the start-up directory");
  return dirs;
}

struct NamedDirectory {
  const HostDir& dir;
  const char* label;
};

// The test directory is emptied whole after every file, subdirectories
// included, so none of the checker's other directories may be it or lie
// below it.
std::string TestDirConflict(const RunState& state, const RunDirectories& dirs) {
  if (state.TestDir.empty()) return "No test directory is set";
  const NamedDirectory others[] = {{dirs.receive, "receive directory"},
                                   {dirs.hold, "hold directory"},
                                   {dirs.upload, "upload directory"},
                                   {dirs.home, "home directory"},
                                   {dirs.log, "log file's directory"}};
  for (const NamedDirectory& other : others) {
    if (SameDirectory(dirs.test, other.dir)) return std::string("The test directory is the ") + other.label;
    if (BelowDirectory(other.dir, dirs.test)) return std::string("The ") + other.label + " lies in the test directory";
  }
  return "";
}

}  // namespace

std::string DirectoryConflictReason(const RunState& state) {
  RunDirectories dirs = ResolveAsUsed(state);
  std::string conflict = TestDirConflict(state, dirs);
  if (!conflict.empty()) return conflict;
  if (SameDirectory(dirs.hold, dirs.receive)) return "The hold directory is the receive directory";
  // Every file there is taken for an upload: the log would be moved off to
  // where callers download, and MERVOCK.CFG with it.
  if (SameDirectory(dirs.log, dirs.receive)) return "The log file lies in the receive directory";
  if (SameDirectory(dirs.start, dirs.receive)) return "The checker was started in the receive directory";
  if (state.CopyPassed && SameDirectory(dirs.upload, dirs.receive)) {
    return "The upload directory is the receive directory";
  }
  return "";
}

std::string DirectoryConflict(const RunState& state) {
  std::string reason = DirectoryConflictReason(state);
  return reason.empty() ? "" : "   ERROR:  " + reason + ", run setup.";
}
