#include "checker/directory_guard.h"

#include <optional>

#include "checker/activity_log.h"
#include "platform/dos/dos_path.h"

namespace {

std::optional<std::string> HostDirectory(const std::string& dosDirectory) {
  dos::HostPath host = dos::ResolveExisting(dosDirectory);
  if (host.error != 0) return std::nullopt;
  return host.path;
}

// Both name one existing directory on the host.
bool SameDirectory(const std::string& a, const std::string& b) {
  std::optional<std::string> first = HostDirectory(a);
  std::optional<std::string> second = HostDirectory(b);
  return first && second && *first == *second;
}

// `inner` is an existing directory below `outer`.
bool BelowDirectory(const std::string& inner, const std::string& outer) {
  std::optional<std::string> below = HostDirectory(inner);
  std::optional<std::string> above = HostDirectory(outer);
  if (!below || !above || *below == *above) return false;
  std::string prefix = above->back() == '/' ? *above : *above + "/";
  return below->compare(0, prefix.size(), prefix) == 0;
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

std::string Refusal(const std::string& why) { return "   ERROR:  " + why + ", run setup."; }

struct NamedDirectory {
  std::string dosPath;
  const char* label;
};

// The test directory is emptied whole after every file, subdirectories
// included, so none of the checker's other directories may be it or lie
// below it.
std::string TestDirConflict(const RunState& state, const std::string& receive, const std::string& hold,
                            const std::string& upload) {
  if (state.TestDir.empty()) return Refusal("No test directory is set");
  const NamedDirectory others[] = {{receive, "receive directory"},
                                   {hold, "hold directory"},
                                   {upload, "upload directory"},
                                   {state.HomeDir, "home directory"},
                                   {LogDirectory(TextOf(state.Config.LogFile)), "log file's directory"}};
  for (const NamedDirectory& other : others) {
    if (SameDirectory(state.TestDir, other.dosPath)) return Refusal(std::string("The test directory is the ") + other.label);
    if (BelowDirectory(other.dosPath, state.TestDir)) return Refusal(std::string("The ") + other.label + " lies in the test directory");
  }
  return "";
}

}  // namespace

std::string DirectoryConflict(const RunState& state) {
  std::string upload = UploadDirectory(state.UploadPath);
  std::string receive = ReceiveDirectory(state.ReceiveDir);
  std::string hold = HoldDirectory(state.HoldDir);
  std::string conflict = TestDirConflict(state, receive, hold, upload);
  if (!conflict.empty()) return conflict;
  if (SameDirectory(hold, receive)) return Refusal("The hold directory is the receive directory");
  if (state.CopyPassed && SameDirectory(upload, receive)) {
    return Refusal("The upload directory is the receive directory");
  }
  return "";
}
