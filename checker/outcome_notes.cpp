/*
 * Fills the one outcome record in the run state while an upload goes through its steps.
 * BeginOutcome must come first for an upload, since it replaces the whole record and so drops the
 * previous upload's fate, reason and path. The later notes change single fields, and RecordOutcome
 * reads the result.
 */
#include "checker/outcome_notes.h"

#include "checker/description_text.h"
#include "platform/dos/path_walk.h"
#include "platform/host/description_file.h"
#include "platform/host/file_digest.h"

void BeginOutcome(RunState& state, const Upload& upload) {
  UploadOutcome outcome;
  outcome.HostName = upload.HostName;
  outcome.DosName = upload.Name;
  outcome.Path = dos::JoinHost(state.Receive.hostPath, upload.HostName);
  if (RecordsOutcomes(state.Results)) {
    // A file already open is digested through its descriptor; without one the entry is looked up
    // by name.
    host::FileDigest digest = upload.File.Fd() >= 0 ? host::DigestOfOpenFile(upload.File.Fd())
                                                    : host::DigestOfEntry(state.Receive, upload.HostName);
    if (digest.error == 0) outcome.Size = digest.size;
    // An entry that is not regular keeps its size but gets no digest.
    if (digest.error == 0 && digest.regular) outcome.Sha256 = digest.sha256;
  }
  state.Outcome = std::move(outcome);
}

void NoteHoldReason(RunState& state, std::string reason) {
  if (state.Outcome.Reason.empty()) state.Outcome.Reason = std::move(reason);
}

void NoteHeld(RunState& state, int status, std::string reason) {
  state.Outcome.Fate = UploadFate::Held;
  state.Outcome.Status = status;
  NoteHoldReason(state, std::move(reason));
}

void NotePassed(RunState& state, std::string reason) {
  state.Outcome.Fate = UploadFate::Passed;
  state.Outcome.Status = 0;
  // Unlike a hold, a pass overwrites a reason noted earlier.
  state.Outcome.Reason = std::move(reason);
}

void NoteDeleted(RunState& state, std::string reason) {
  state.Outcome.Fate = UploadFate::Deleted;
  state.Outcome.Status.reset();
  state.Outcome.Reason = std::move(reason);
  state.Outcome.Path.reset();
}

void NotePlaced(RunState& state, std::string hostPath) { state.Outcome.Path = std::move(hostPath); }

void NoteDescription(RunState& state, std::string_view cp437) {
  std::string text = DescriptionText(cp437);
  // An empty text leaves an earlier description in place.
  if (!text.empty()) state.Outcome.Description = std::move(text);
}

void NoteUnpackedDescription(RunState& state) {
  if (std::optional<std::string> text = host::ReadDescriptionFile(state.Test)) NoteDescription(state, *text);
}
