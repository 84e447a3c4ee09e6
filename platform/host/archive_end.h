// Where an archive ends by its own headers, for the formats that state it
// in a few bytes at their start: 7z's start header (where the last header
// lies, and its size) and a CAB's cabinet size. Bytes behind that end are
// no part of the archive: its engine leaves them and the scanner reads the
// file as that archive, while another unpacker may find an archive there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/archive_bytes.h"
#include "platform/host/archive_format.h"

namespace host {

struct StatedEnd {
  std::uint64_t at = 0;  // where the archive ends, as its header states
  // Why the stated end cannot be believed (a start header that does not
  // match its check value, an end past the file's); "" when it can.
  std::string fault;
};

// Nothing for a format whose headers state no end.
std::optional<StatedEnd> StatedEndOf(ArchiveFormat format, const ArchiveBytes& bytes);

// How many bytes behind `end` are more than padding: 0 when the file ends
// there, or when all that follows is one zero or ^Z byte repeated, up to
// kLongestPadding of them (what sector-sized writes and the transfer
// protocols that send whole blocks add); else all of them.
std::uint64_t BytesBehind(const ArchiveBytes& bytes, std::uint64_t end);

inline constexpr std::uint64_t kLongestPadding = 64 * 1024;

}  // namespace host
