#include "setup/unsaved_changes.h"

#include <cstring>
#include <optional>

namespace {

std::optional<ConfigRecord> inFile;  // none before the load at start-up
bool fieldEdited = false;

}  // namespace

void NoteConfigInFile(const ConfigRecord& record) { inFile = record; }

void NoteFieldEdited(bool edited) { fieldEdited = edited; }

// The record is compared byte for byte, as the file stores it.
bool HasUnsavedChanges(const SetupSession& session) {
  if (fieldEdited) return true;
  return inFile && std::memcmp(&*inFile, &session.Config, sizeof session.Config) != 0;
}
