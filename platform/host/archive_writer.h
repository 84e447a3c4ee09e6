// Small archives written with libarchive: the samples of the self-test, in
// whatever format libarchive can write.
#pragma once

#include <string>
#include <string_view>

namespace host {

// libarchive's names of a format ("zip", "ustar", "7zip", "cpio",
// "iso9660", "arbsd") and of a compression over it ("gzip", "bzip2", "xz";
// "" for none).
struct ArchiveLayout {
  std::string_view format;
  std::string_view filter;
};

// Writes a new archive at `hostPath` holding one regular member (mode 0644,
// dated 1 January 2026). Returns "" or what went wrong.
std::string WriteOneMemberArchive(const std::string& hostPath, ArchiveLayout layout, std::string_view memberName,
                                  std::string_view bytes);

}  // namespace host
