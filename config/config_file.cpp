#include "config/config_file.h"

#include <cstring>

#include "config/config_defaults.h"
#include "platform/dos/atomic_replace.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_error.h"

std::string NodeFileName(char nodeDigit) {
  return std::string("MERVO") + nodeDigit + ".CFG";
}

void ClampRecord(ConfigRecord& record) {
  record.RejectCount = static_cast<std::uint8_t>(RejectsInUse(record));
  record.EngineCount = static_cast<std::uint8_t>(EnginesInUse(record));
  auto clamp = [](FixedText<3>& entry) {
    if (entry.length > 3) entry.length = 3;
  };
  for (FixedText<3>& entry : record.RejectExt) clamp(entry);
  for (FixedText<3>& entry : record.EngineExt) clamp(entry);
}

namespace {

// One read over the record from offset 0; bytes past the record stay unread.
ConfigLoad ReadOpenedConfig(ConfigRecord& record, dos::DosFile& file) {
  ConfigLoad load;
  load.opened = true;
  load.error = dos::ReadBlock(file, &record, kConfigSize, load.bytesRead);
  int closeError = dos::CloseFile(file);
  if (load.error == 0) load.error = closeError;
  ClampRecord(record);
  return load;
}

}  // namespace

ConfigLoad LoadConfigOver(ConfigRecord& record, std::string_view fileName) {
  ConfigLoad load;
  dos::DosFile file;
  // A configuration shared by several nodes through links is read where it lies.
  load.error = dos::OpenFileFollowingLinks(fileName, file);
  if (load.error != 0) return load;
  return ReadOpenedConfig(record, file);
}

namespace {

// No file (or a link to none) is no error: the defaults stand. The open
// itself is the existence test, for names of any length.
ConfigLoad MissingFileIsDefaults(const ConfigLoad& load) {
  if (!load.opened && (load.error == dos::kFileNotFound || load.error == dos::kPathNotFound)) return {};
  return load;
}

}  // namespace

ConfigLoad LoadConfigOverDefaults(ConfigRecord& record, std::string_view fileName) {
  record = DefaultConfigRecord();
  return MissingFileIsDefaults(LoadConfigOver(record, fileName));
}

ConfigLoad ReadConfigOverDefaults(ConfigRecord& record, std::string_view fileName) {
  record = DefaultConfigRecord();
  ConfigLoad load;
  dos::DosFile file;
  load.error = dos::OpenFileForReadingFollowingLinks(fileName, file);
  if (load.error == 0) load = ReadOpenedConfig(record, file);
  return MissingFileIsDefaults(load);
}

ConfigLoad LoadNodeConfig(ConfigRecord& record, char nodeDigit) {
  ConfigLoad load = LoadConfigOver(record, NodeFileName(nodeDigit));
  if (!load.opened) load.error = 0;  // a node without a file is passed over
  return load;
}

int SaveConfig(const ConfigRecord& record, std::string_view fileName, dos::NewName newName) {
  ConfigRecord image = record;
  image.Reserved = 0;  // whatever a loaded file held there
  return dos::ReplaceFileAtomically(fileName, &image, kConfigSize, newName);
}

void RemoveSaveLeftovers(std::string_view fileName) { dos::RemoveStaleSaveFilesBeside(fileName); }

// The checker only reads the file, so it asks for read access alone: a
// configuration the sysop made read-only for the BBS's user is still found.
ConfigLoad ReadConfigOverZeros(ConfigRecord& record, std::string_view fileName) {
  std::memset(&record, 0, sizeof record);
  ConfigLoad load;
  dos::DosFile file;
  load.error = dos::OpenFileForReadingFollowingLinks(fileName, file);
  if (load.error != 0) return load;
  return ReadOpenedConfig(record, file);
}
