#include "checker/directory_guard.h"

#include "checker/activity_log.h"
#include "platform/dos/dos_path.h"

namespace {

// Both name one existing directory on the host.
bool SameDirectory(const std::string& a, const std::string& b) {
  dos::HostPath first = dos::ResolveExisting(a);
  dos::HostPath second = dos::ResolveExisting(b);
  return first.error == 0 && second.error == 0 && first.path == second.path;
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

}  // namespace

std::string DirectoryConflict(const RunState& state) {
  std::string upload = UploadDirectory(state.UploadPath);
  std::string receive = ReceiveDirectory(state.ReceiveDir);
  std::string hold = HoldDirectory(state.HoldDir);
  if (state.TestDir.empty()) return Refusal("No test directory is set");
  if (SameDirectory(state.TestDir, receive)) return Refusal("The test directory is the receive directory");
  if (SameDirectory(state.TestDir, hold)) return Refusal("The test directory is the hold directory");
  if (SameDirectory(state.TestDir, upload)) return Refusal("The test directory is the upload directory");
  if (SameDirectory(hold, receive)) return Refusal("The hold directory is the receive directory");
  if (LogInDirectory(TextOf(state.Config.LogFile), state.TestDir)) {
    return Refusal("The log file is in the test directory");
  }
  if (state.CopyPassed && SameDirectory(upload, receive)) {
    return Refusal("The upload directory is the receive directory");
  }
  return "";
}
