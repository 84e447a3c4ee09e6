// The members of an ARC or PAK archive, read from its headers: libarchive
// knows neither, and an engine that writes a member twice over itself
// would otherwise hide the first from the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_bytes.h"

namespace host {

struct ArcEntry {
  std::string path;  // the names of the directories it lies in, "/" and its own
  bool directory = false;
  std::uint64_t size = 0;  // the stated unpacked size
  // Where the member's data begins, when it is stored as it is (the data
  // is the member); nothing for packed data.
  std::optional<std::uint64_t> storedAt;
};

// The entries in archive order, the content of a directory (ARC 6) after
// it; nothing when a header cannot be read whole or is of no kind known.
// No member's data is read.
std::optional<std::vector<ArcEntry>> ArcEntries(const ArchiveBytes& bytes);

}  // namespace host
