// The member names a ZIP's central directory holds. Unpackers such as unzip
// take names from there, while a listing may take them from the local
// headers in front of each member's data: a ZIP whose two sets differ says
// one thing to the listing and another to the unpacker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ZipCentralEntry {
  std::string name;  // an Info-ZIP Unicode path, when the entry carries one, in place of its raw name
  bool symbolicLink = false;          // by the Unix mode that an entry made on Unix carries
  std::optional<std::uint64_t> size;  // the stated unpacked size, unless only a ZIP64 field holds it
};

// The entries in central directory order. Nothing when no central directory
// can be found or read whole.
std::optional<std::vector<ZipCentralEntry>> ZipCentralEntries(const std::string& hostPath);

}  // namespace host
