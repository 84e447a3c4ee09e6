/*
 * Decides whether the test directory may serve as the checker's own, and marks it when it is
 * empty. Both entry points look through the held directory in the run state and share one wording
 * of the reason; the first only reports, the second also takes the lock and places the marker.
 */
#include "checker/test_dir_claim.h"

#include "checker/run_error.h"
#include "checker/test_dir_marker.h"
#include "platform/dos/dir_marker.h"
#include "platform/host/dir_lock.h"

namespace {

std::string ReasonOf(const RunState& state, const dos::MarkerLook& look) {
  if (look.error != 0 || look.marked || !look.others) return "";
  return "TestDir " + state.TestDir + " (" + state.Test.hostPath + ") is not empty and holds no " +
         std::string(kTestDirMarker) +
         ": it may hold someone's files, and the checker empties its test directory whole; empty it, or name an "
         "empty directory";
}

}  // namespace

std::string ForeignTestDirReason(const RunState& state) {
  if (state.Test.error != 0) return "";
  return ReasonOf(state, dos::LookForMarker(state.Test, kTestDirMarker));
}

// A marked directory needs no lock: only an unmarked one may be taken, and
// what another node is unpacking there must not look like someone's files.
Refusal ClaimTestDir(RunState& state) {
  if (state.Test.error != 0 || dos::HasMarker(state.Test, kTestDirMarker)) return {};
  host::DirectoryLock lock{};
  ThrowIfFailed(host::LockHeldDirectory(state.Test, lock), "cannot lock " + state.TestDir, state.Test.hostPath);
  // The look comes again under the lock: another node may have marked the directory since the
  // check above, and then nothing is placed or refused.
  dos::MarkerLook look = dos::LookForMarker(state.Test, kTestDirMarker);
  std::string reason = ReasonOf(state, look);
  int code = look.error;
  if (code == 0 && !look.marked && !look.others) code = dos::PlaceMarker(state.Test, kTestDirMarker);
  // Unlocked before the outcome is judged, since ThrowIfFailed may leave the function.
  host::UnlockDirectory(lock);
  ThrowIfFailed(code, "cannot mark " + state.TestDir + " as the checker's test directory", state.Test.hostPath);
  if (reason.empty()) return {};
  return RefuseWith("   ERROR:  " + reason + ".", kExitStartUp);
}
