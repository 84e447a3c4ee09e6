// The size and SHA-256 of an upload as the checker found it, for the
// results file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/held_dir.h"

namespace host {

struct FileDigest {
  int error = 0;            // 0, or the DOS error of the open or a read
  bool regular = false;     // false: a link or special entry, never read (size from lstat)
  std::uint64_t size = 0;
  std::string sha256;       // lower-case hex, empty unless regular
};

// Reads hostName of the directory, never through a link and never
// waiting on a FIFO or device.
FileDigest DigestOfEntry(const dos::HeldDir& dir, const std::string& hostName);

// A regular file the caller holds open, read by offset (its position stays).
FileDigest DigestOfOpenFile(int fd);

}  // namespace host
