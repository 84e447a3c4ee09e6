#include "tests/checker/drive_c.h"

#include <cstdlib>

namespace {

struct DriveC {
  ScratchTree tree = MakeScratchTree();
  DriveC() { setenv("MERVO_DRIVE_C", tree.root.c_str(), 1); }
  ~DriveC() { RemoveScratchTree(tree); }
};

DriveC& Drive() {
  static DriveC drive;
  return drive;
}

// Mapped before main, so no DOS call sees the drive unmapped.
const bool kMapped = !Drive().tree.root.empty();

}  // namespace

const std::string& DriveRoot() { return Drive().tree.root; }

std::string HostOf(const std::string& dosPath) {
  std::string host = DriveRoot();
  for (char c : dosPath.substr(2)) host.push_back(c == '\\' ? '/' : c);
  return host;
}
