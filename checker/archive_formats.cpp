/*
 * Answers lookups about archive formats from one constant table, with no file read and no state
 * that changes. A linear search by format yields the row from which the name and the extensions
 * are taken, and a second array, built from the same rows at compile time, lists the formats
 * themselves. Results are views into static data, so callers may keep them without owning
 * anything.
 */
#include "checker/archive_formats.h"

#include <array>
#include <iterator>

namespace {

using host::ArchiveFormat;

struct FormatRow {
  ArchiveFormat format;
  std::string_view name;
  // A view, not a copy: it must point at an array of static lifetime, like those below.
  std::span<const std::string_view> extensions;
};

constexpr std::string_view kZip[] = {"ZIP"};
constexpr std::string_view kSevenZip[] = {"7Z"};
constexpr std::string_view kRar[] = {"RAR"};
constexpr std::string_view kLzh[] = {"LZH", "LHA"};
constexpr std::string_view kArj[] = {"ARJ"};
constexpr std::string_view kArc[] = {"ARC", "PAK"};
constexpr std::string_view kZoo[] = {"ZOO"};
constexpr std::string_view kCab[] = {"CAB"};
constexpr std::string_view kAce[] = {"ACE"};
constexpr std::string_view kTar[] = {"TAR"};
constexpr std::string_view kGzip[] = {"TGZ", "GZ", "TAR.GZ"};
constexpr std::string_view kBzip2[] = {"TBZ", "TB2", "BZ2", "TAR.BZ2"};
constexpr std::string_view kXz[] = {"TXZ", "XZ", "TAR.XZ"};
constexpr std::string_view kIso[] = {"ISO"};
constexpr std::string_view kCpio[] = {"CPI", "CPIO"};
constexpr std::string_view kAr[] = {"A", "AR", "LIB"};
constexpr std::string_view kXar[] = {"XAR", "PKG"};
constexpr std::string_view kCompress[] = {"Z", "TAZ", "TAR.Z"};
constexpr std::string_view kZstd[] = {"ZST", "TZST", "TAR.ZST"};
constexpr std::string_view kLzma[] = {"LZMA", "TLZMA", "TAR.LZMA"};

// The name is set apart from the extensions and need not be the first of them: Cpio shows "CPIO"
// while its list begins with "CPI".
constexpr FormatRow kTable[] = {
    {ArchiveFormat::Zip, "ZIP", kZip},       {ArchiveFormat::SevenZip, "7Z", kSevenZip},
    {ArchiveFormat::Rar, "RAR", kRar},       {ArchiveFormat::Lzh, "LZH", kLzh},
    {ArchiveFormat::Arj, "ARJ", kArj},       {ArchiveFormat::Arc, "ARC", kArc},
    {ArchiveFormat::Zoo, "ZOO", kZoo},       {ArchiveFormat::Cab, "CAB", kCab},
    {ArchiveFormat::Ace, "ACE", kAce},       {ArchiveFormat::Tar, "TAR", kTar},
    {ArchiveFormat::Gzip, "TGZ", kGzip},     {ArchiveFormat::Bzip2, "TBZ", kBzip2},
    {ArchiveFormat::Xz, "TXZ", kXz},         {ArchiveFormat::Iso, "ISO", kIso},
    {ArchiveFormat::Cpio, "CPIO", kCpio},    {ArchiveFormat::Ar, "AR", kAr},
    {ArchiveFormat::Xar, "XAR", kXar},       {ArchiveFormat::Compress, "Z", kCompress},
    {ArchiveFormat::Zstd, "ZST", kZstd},     {ArchiveFormat::Lzma, "LZMA", kLzma},
};

// Sized and filled from kTable, so a new row appears here by itself, in table order; a format
// given two rows would appear twice.
constexpr auto kFormats = [] {
  std::array<ArchiveFormat, std::size(kTable)> formats{};
  for (std::size_t i = 0; i < formats.size(); ++i) formats[i] = kTable[i].format;
  return formats;
}();

// Null when no row has the format, as for None, so callers test before they dereference.
const FormatRow* RowOf(ArchiveFormat format) {
  for (const FormatRow& row : kTable) {
    if (row.format == format) return &row;
  }
  return nullptr;
}

}  // namespace

std::string_view FormatName(ArchiveFormat format) {
  const FormatRow* row = RowOf(format);
  return row != nullptr ? row->name : std::string_view();
}

std::span<const std::string_view> UsualExtensions(ArchiveFormat format) {
  const FormatRow* row = RowOf(format);
  return row != nullptr ? row->extensions : std::span<const std::string_view>();
}

std::span<const ArchiveFormat> KnownFormats() { return kFormats; }
