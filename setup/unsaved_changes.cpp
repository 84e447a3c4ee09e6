#include "setup/unsaved_changes.h"

#include <cstring>

// The record is compared byte for byte, as the file stores it.
bool HasUnsavedChanges(const SetupSession& session) {
  if (session.FieldEdited) return true;
  const std::optional<ConfigRecord>& inFile = session.ConfigInFile;
  return inFile && std::memcmp(&*inFile, &session.Config, sizeof session.Config) != 0;
}
