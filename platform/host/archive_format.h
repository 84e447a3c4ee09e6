// What an upload is by its content: the archive format its first bytes (or,
// for a ZIP, its end) show, found by signature alone, whatever its name.
#pragma once

#include <string_view>

#include "platform/host/archive_bytes.h"

namespace host {

enum class ArchiveFormat {
  None,  // no archive this table knows
  Zip,
  SevenZip,
  Rar,
  Lzh,
  Arj,
  Arc,
  Zoo,
  Cab,
  Ace,
  Tar,
  Gzip,
  Bzip2,
  Xz,
  Iso,
  Cpio,
  Ar,
  Xar,
  // Compressed data that 7z and unar unpack by its content and the scanner
  // does not read: only sought inside a file, never sniffed at its head.
  Compress,
  Zstd,
  Lzma,
};

// How much of a file's start the signatures look at.
inline constexpr std::size_t kSniffedHead = 64 * 1024;

// The format by the first bytes alone (at most kSniffedHead of them).
ArchiveFormat FormatOfHead(std::string_view head);

// The format of the whole: by its first bytes, else a ZIP whose end of
// central directory record closes the file, as behind a self-extractor's
// code.
ArchiveFormat FormatOf(const ArchiveBytes& bytes);

// A TAR header's checksum field, in octal, matches the sum of its bytes.
bool TarChecksumAddsUp(std::string_view header);

// An ASCII cpio header: its magic and nothing but digits in its fields.
bool IsCpioHead(std::string_view head);

// Compressed data that is an archive only when an archive is inside it.
bool IsCompressedStream(ArchiveFormat format);

}  // namespace host
