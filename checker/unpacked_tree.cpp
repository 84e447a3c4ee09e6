#include "checker/unpacked_tree.h"

#include "checker/caller_display.h"
#include "checker/run_error.h"
#include "platform/dos/unpacked_tree.h"

TestDirMode MendTestDir(const RunState& state) {
  mode_t mode = 0;
  if (dos::TakeDirectoryMode(state.Test, mode) != 0) return {};
  return TestDirMode{true, mode};
}

void RestoreTestDir(const RunState& state, const TestDirMode& own) {
  if (!own.taken) return;
  Check(dos::RestoreDirectoryMode(state.Test, static_cast<mode_t>(own.mode)),
        "cannot set the mode of " + state.TestDir);
}

int ReadableTreeStatus(const RunState& state) {
  if (dos::MakeTreeReadable(state.Test)) return 0;
  ScreenWrite("Some unpacked files cannot be read: the archive is held");
  LocalLineEnd();
  return kStatusUnreadableTree;
}
