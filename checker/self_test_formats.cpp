/*
 * Finds how a sample archive for a given extension is written, by way of the usual extensions of
 * each writable format.
 */
#include "checker/self_test_formats.h"

#include <algorithm>

#include "checker/archive_formats.h"

namespace {

using host::ArchiveFormat;

struct WritableFormat {
  ArchiveFormat format;
  // What the caller gets back; Gzip, for one, is a ustar archive written through gzip.
  host::ArchiveLayout layout;
};

// The formats of the format table that libarchive writes, with the names
// it writes them by.
constexpr WritableFormat kWritable[] = {
    {ArchiveFormat::Zip, {"zip", ""}},       {ArchiveFormat::SevenZip, {"7zip", ""}},
    {ArchiveFormat::Tar, {"ustar", ""}},     {ArchiveFormat::Gzip, {"ustar", "gzip"}},
    {ArchiveFormat::Bzip2, {"ustar", "bzip2"}}, {ArchiveFormat::Xz, {"ustar", "xz"}},
    {ArchiveFormat::Iso, {"iso9660", ""}},   {ArchiveFormat::Cpio, {"cpio", ""}},
    {ArchiveFormat::Ar, {"arbsd", ""}},
};

}  // namespace

std::optional<host::ArchiveLayout> SampleLayoutOf(std::string_view extension) {
  for (const WritableFormat& writable : kWritable) {
    std::span<const std::string_view> usual = UsualExtensions(writable.format);
    // The comparison is exact, letter case included, and the first row that lists the extension
    // wins.
    if (std::find(usual.begin(), usual.end(), extension) != usual.end()) return writable.layout;
  }
  return std::nullopt;
}
