// Archives further into a file than the format sniff looks: some unpackers
// search a file for an archive's signature several MiB deep and open what
// they find there, behind data of no known format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/host/archive_bytes.h"
#include "platform/host/archive_format.h"

namespace host {

struct ArchiveInside {
  ArchiveFormat format = ArchiveFormat::None;
  std::uint64_t offset = 0;  // where the archive begins
};

// The first archive of one of the `sought` formats that begins `from` bytes
// into the file or further, and whose first header adds up
// (ArchiveSignature::begins); nothing when there is none or the file cannot
// be read. The file is read in chunks of a fixed size. compress and lzma
// data count at the file's very start only (StreamAtHead).
std::optional<ArchiveInside> FindArchiveInside(const ArchiveBytes& bytes, std::span<const ArchiveFormat> sought,
                                               std::uint64_t from = 0);

}  // namespace host
