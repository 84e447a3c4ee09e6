// Whether gzip data comes out whole: every member to its check value and
// length. libarchive reads a gzip stream without its check value, and
// unpackers write out what a damaged stream gives, while the scanner may
// give up on it unseen.
#pragma once

#include <cstdint>

#include "platform/host/archive_bytes.h"

namespace host {

// One member after another, as gzip reads them; bytes behind the last
// member that begin no other are left, as gzip leaves them. Past `room`
// bytes of output the rest is not inflated: the scanner's own limits hold
// data that large.
bool GzipDataIsWhole(const ArchiveBytes& bytes, std::uint64_t room);

}  // namespace host
