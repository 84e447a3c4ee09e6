// The members of an ARJ archive, read from its headers: libarchive knows
// no ARJ, and an engine that writes a member twice over itself would
// otherwise hide the first from the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_bytes.h"

namespace host {

struct ArjEntry {
  std::string path;  // as the header names it
  bool directory = false;
  std::uint64_t size = 0;  // the stated unpacked size
  bool encrypted = false;  // garbled with a password
  // Where the member's data begins, when it is stored as it is and not garbled (the data
  // is the member); nothing for packed data.
  std::optional<std::uint64_t> storedAt;
};

// The entries in archive order; nothing when a header cannot be read whole
// or its check value does not match. No member's data is read.
std::optional<std::vector<ArjEntry>> ArjEntries(const ArchiveBytes& bytes);

}  // namespace host
