// The members of an ACE archive, read from its blocks: libarchive knows no
// ACE, and an engine that writes a member twice over itself would
// otherwise hide the first from the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_bytes.h"

namespace host {

struct AceEntry {
  std::string path;  // as the block names it, "/" between its parts
  bool directory = false;
  std::uint64_t size = 0;  // the stated unpacked size
  bool encrypted = false;  // packed with a password
  bool split = false;      // continued from or into another volume: not all of it is here
  // Where the member's data begins, when it is whole, stored as it is and
  // not encrypted (the data is the member); nothing otherwise.
  std::optional<std::uint64_t> storedAt;
};

// The file blocks in archive order, recovery records passed over; nothing
// when a block cannot be read whole, runs past the file, does not match its
// check value or is of no kind known. No member's data is read.
std::optional<std::vector<AceEntry>> AceEntries(const ArchiveBytes& bytes);

}  // namespace host
