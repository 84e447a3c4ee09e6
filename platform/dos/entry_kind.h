// What kind of entry a name in a held directory is, seen without following
// a link: the checker scans and copies only plain files of one link.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "platform/dos/held_dir.h"

namespace dos {

enum class EntryKind { File, SharedFile, Link, Fifo, Device, Socket, Directory };

struct EntryInfo {
  int error = 0;  // 2 when the name is gone
  EntryKind kind = EntryKind::File;
  bool readOnly = false;
  unsigned permissions = 0;  // the permission bits, set-ID and sticky bits left out
  bool setIdOrSticky = false;
  FileId id;
  std::uint64_t size = 0;  // a regular file's bytes
};

// The kind of what `info` (from lstat or fstatat without following a link)
// describes.
EntryKind EntryKindOf(const struct stat& info);

// What `info` (from lstat, fstatat without following a link, or fstat)
// says of the entry.
EntryInfo EntryInfoOf(const struct stat& info);

EntryInfo InfoOfEntry(const HeldDir& dir, std::string_view hostName);

}  // namespace dos
