// The members of a ZOO archive, read from its directory entries:
// libarchive knows no ZOO. Entries marked deleted count too, since unar
// unpacks them as well, one over another of the same name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_bytes.h"

namespace host {

struct ZooEntry {
  std::string path;  // the entry's directory, "/" and its long or short name
  bool directory = false;  // ZOO keeps no directory entries
  std::uint64_t size = 0;  // the stated unpacked size
  // Where the member's data begins, when it is stored as it is (the data
  // is the member); nothing for packed data.
  std::optional<std::uint64_t> storedAt;
};

// The entries in the order of the chain; nothing when the archive's header
// or an entry cannot be read whole, or the chain does not go forward.
std::optional<std::vector<ZooEntry>> ZooEntries(const ArchiveBytes& bytes);

}  // namespace host
