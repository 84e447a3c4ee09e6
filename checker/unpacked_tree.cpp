/*
 * Judges what an engine left in the test directory and keeps that directory's own mode across the
 * run. The mode MendTestDir takes comes back as a value, which the caller must carry past the
 * engine to RestoreTestDir. AuditUnpackedTree walks the tree once and tests the limits, then the
 * engine's status; only a tree that passes both reaches VerdictOf, where the first failing check
 * decides.
 */
#include "checker/unpacked_tree.h"

#include "checker/run_error.h"
#include "checker/test_dir_marker.h"
#include "checker/unpack_match.h"
#include "checker/unpack_watch.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/unpacked_tree.h"
#include "platform/host/screen_text_filter.h"

namespace {

TreeVerdict Held(int status, const std::string& reason) { return TreeVerdict{status, "Archive held, " + reason}; }

// The path was chosen by the archive, so it is filtered for the screen before it joins the reason.
// A shared file counts as a link.
TreeVerdict OddEntryVerdict(const dos::TreeAudit& audit) {
  std::string path = host::ScreenLineText(audit.oddPath);
  bool link = audit.oddKind == dos::EntryKind::Link || audit.oddKind == dos::EntryKind::SharedFile;
  if (link) return Held(kHeldLinkMember, "the engine unpacked a link: " + path);
  return Held(kHeldSpecialMember, "the engine unpacked a device, FIFO or socket: " + path);
}

// Without a listing there are no names to compare, so only an empty tree from a non-empty upload
// is held.
TreeVerdict UnpackedVerdict(const dos::TreeAudit& audit, const Inspection& inspection, std::uint64_t uploadSize) {
  if (!inspection.Listed) {
    if (audit.entries == 0 && uploadSize > 0) return Held(kHeldNotFullyUnpacked, "nothing was unpacked");
    return {};
  }
  std::string missing = MissingFromTree(inspection.Files, audit.files);
  if (missing.empty()) return {};
  return Held(kHeldNotFullyUnpacked, "not fully unpacked: " + missing);
}

TreeVerdict VerdictOf(const dos::TreeAudit& audit, const RunState& state, const Upload& upload,
                      const Inspection& inspection) {
  if (!audit.oddPath.empty()) return OddEntryVerdict(audit);
  // A depth equal to MaxDepth passes: with a limit of 8, depth 9 is the first one held.
  if (audit.depth > state.Limits.MaxDepth) {
    std::string path = host::ScreenLineText(audit.deepestPath);
    return Held(kHeldTooDeep, "unpacked deeper than MERVO_MAX_DEPTH allows: " + path);
  }
  if (!audit.readable) {
    return TreeVerdict{kStatusUnreadableTree, "Some unpacked files cannot be read: the archive is held"};
  }
  return UnpackedVerdict(audit, inspection, upload.FirstLook.size);
}

}  // namespace

TestDirMode MendTestDir(const RunState& state) {
  mode_t mode = 0;
  // On failure taken stays false, which makes RestoreTestDir do nothing.
  if (dos::TakeDirectoryMode(state.Test, mode) != 0) return {};
  return TestDirMode{true, mode};
}

void RestoreTestDir(const RunState& state, const TestDirMode& own) {
  if (!own.taken) return;
  ThrowIfFailed(dos::RestoreDirectoryMode(state.Test, static_cast<mode_t>(own.mode)),
                "cannot set the mode of " + state.TestDir, state.Test.hostPath);
}

TreeVerdict AuditUnpackedTree(const RunState& state, const Upload& upload, int engineStatus,
                              const Inspection& inspection) {
  // The test directory's marker is the checker's own, never unpacked.
  const UnpackLimits& limits = state.Limits;
  dos::TreeAudit audit = dos::AuditTree(state.Test, limits.MaxEntries, limits.MaxUnpacked, kTestDirMarker);
  // Tested before the engine's status, so a tree past a limit is reported as such even when the
  // engine failed too.
  if (int over = UnpackLimitStatus(audit.entries, audit.bytes, limits); over != 0) {
    return TreeVerdict{over, UnpackingStoppedReason(over)};
  }
  if (engineStatus != 0) return TreeVerdict{engineStatus, ""};
  return VerdictOf(audit, state, upload, inspection);
}
