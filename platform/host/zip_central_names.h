// A ZIP's central directory, checked against the local headers in front of
// each member's data. Unpackers such as unzip take names from the central
// directory, while a listing or a streaming unpacker may take them from the
// local headers: a ZIP whose two sets differ, or that holds data neither
// accounts for, says one thing to the listing and another to the unpacker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/archive_bytes.h"

namespace host {

struct ZipCentralEntry {
  // An Info-ZIP Unicode path whose check value matches the raw name stands
  // in place of it.
  std::string name;
  bool symbolicLink = false;          // by the Unix mode that an entry made on Unix carries
  std::optional<std::uint64_t> size;  // the stated unpacked size
  bool encrypted = false;             // encrypted data or a masked local header, by the flags of either header
};

struct ZipCentralDirectory {
  std::vector<ZipCentralEntry> entries;  // in central directory order
  // How the headers disagree: a local header that is missing or names,
  // sizes or flags its member otherwise, data between members that no
  // entry owns, or a Unicode path whose check value does not match; else "".
  std::string fault;
  // Nothing follows the end record but its comment: a ZIP stored as the
  // last member of another archive is followed by that archive's end.
  bool closesFile = false;
  std::uint64_t endsAt = 0;  // where the end record and its comment end
  // Where the ZIP begins: the bytes in front of what its stated offsets
  // count from (a self-extractor's code, or the archive it is stored in).
  std::uint64_t startsAt = 0;
};

// Whether the bytes end in a ZIP's end of central directory record whose
// directory begins with an entry where the record says it does: the
// record's signature alone may be any four bytes of a program.
bool EndsInZipDirectory(const ArchiveBytes& bytes);

// Nothing when no central directory can be found or read whole.
std::optional<ZipCentralDirectory> ReadZipCentralDirectory(const ArchiveBytes& bytes);

// The CRC-32 of ZIP and gzip.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace host
