#include "platform/host/archive_end.h"

#include <algorithm>

#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::uint64_t kSevenZipStartHeader = 32;
constexpr std::uint64_t kCabSizeAt = 8;
constexpr const char* kShorterThanStated = "the file is shorter than the archive's stated size";

StatedEnd Checked(std::uint64_t end, const ArchiveBytes& bytes) {
  if (end > bytes.Size()) return StatedEnd{end, kShorterThanStated};
  return StatedEnd{end, ""};
}

// The start header's last 20 bytes, the last header's offset (from the
// start header's end), size and check value, carry a check value of their
// own: 7z unpacks no archive whose value does not match, another reader
// may.
StatedEnd SevenZipEnd(const ArchiveBytes& bytes) {
  std::optional<std::string> start = bytes.Read(0, kSevenZipStartHeader);
  if (!start) return StatedEnd{0, "the start header is cut short"};
  if (Crc32(std::string_view(*start).substr(12, 20)) != LittleEndian(*start, 8, 4)) {
    return StatedEnd{0, "the start header does not match its check value"};
  }
  std::uint64_t offset = LittleEndian(*start, 12, 8), size = LittleEndian(*start, 20, 8);
  if (offset > bytes.Size() || size > bytes.Size()) return StatedEnd{0, kShorterThanStated};
  return Checked(kSevenZipStartHeader + offset + size, bytes);
}

StatedEnd CabEnd(const ArchiveBytes& bytes) {
  std::optional<std::string> header = bytes.Read(0, kCabSizeAt + 4);
  if (!header) return StatedEnd{0, "the cabinet header is cut short"};
  return Checked(LittleEndian(*header, kCabSizeAt, 4), bytes);
}

// TAR states its end by its headers: each entry is a header block and its
// data rounded up to whole blocks, and a block of zeros ends the archive.
// Zero blocks after it are the archive's own padding to a whole record.
constexpr std::uint64_t kTarBlockSize = 512;

bool AllZeros(std::string_view block) {
  return std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; });
}

// A header's size field: octal digits, or base 256 when its first byte has
// the high bit set; nothing when it is neither.
std::optional<std::uint64_t> TarSize(std::string_view header) {
  std::string_view field = header.substr(124, 12);
  std::uint64_t size = 0;
  if ((static_cast<unsigned char>(field[0]) & 0x80) != 0) {
    for (std::size_t i = 1; i < field.size(); ++i) {
      if (size >> 56 != 0) return std::nullopt;
      size = size << 8 | static_cast<unsigned char>(field[i]);
    }
    return size;
  }
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '7'; ++at) size = size * 8 + static_cast<unsigned>(field[at] - '0');
  if (at < field.size() && field[at] != '\0' && field[at] != ' ') return std::nullopt;
  return size;
}

// Entries whose data readers do not agree on (a link, a directory or a
// device with a size, a sparse file, a pax size that overrides the
// header's) leave the end unstated: nothing is held on a guess.
bool DataAsStated(char type, std::uint64_t size) {
  if (type == 'S' || type == 'M') return false;
  bool dataless = type == '1' || type == '2' || type == '3' || type == '4' || type == '5' || type == '6';
  return !dataless || size == 0;
}

std::optional<StatedEnd> TarEnd(const ArchiveBytes& bytes) {
  WindowedBytes blocks(bytes);
  std::uint64_t at = 0;
  for (;;) {
    std::optional<std::string_view> header = blocks.View(at, kTarBlockSize);
    if (!header) return std::nullopt;  // no end: the listing says what is wrong
    if (AllZeros(*header)) break;
    if (!TarChecksumAddsUp(*header)) return std::nullopt;  // libarchive judges what it reads as a header
    std::optional<std::uint64_t> size = TarSize(*header);
    char type = (*header)[156];
    if (!size || !DataAsStated(type, *size) || *size > bytes.Size()) return std::nullopt;
    std::uint64_t data = at + kTarBlockSize;
    if (type == 'x' || type == 'g') {
      std::optional<std::string> records = bytes.Read(data, std::min<std::uint64_t>(*size, 64 * 1024));
      if (!records || records->find(" size=") != std::string::npos || *size > 64 * 1024) return std::nullopt;
    }
    at = data + (*size + kTarBlockSize - 1) / kTarBlockSize * kTarBlockSize;
  }
  while (std::optional<std::string_view> block = blocks.View(at, kTarBlockSize)) {
    if (!AllZeros(*block)) break;
    at += kTarBlockSize;
  }
  return StatedEnd{std::min(at, bytes.Size()), ""};
}

}  // namespace

std::optional<StatedEnd> StatedEndOf(ArchiveFormat format, const ArchiveBytes& bytes) {
  switch (format) {
    case ArchiveFormat::SevenZip: return SevenZipEnd(bytes);
    case ArchiveFormat::Cab: return CabEnd(bytes);
    case ArchiveFormat::Tar: return TarEnd(bytes);
    default: return std::nullopt;
  }
}

std::uint64_t BytesBehind(const ArchiveBytes& bytes, std::uint64_t end) {
  std::uint64_t size = bytes.Size();
  if (end >= size) return 0;
  std::uint64_t behind = size - end;
  if (behind > kLongestPadding) return behind;
  std::optional<std::string> tail = bytes.Read(end, behind);
  if (!tail) return behind;
  char pad = tail->front();
  bool padding = (pad == '\0' || pad == '\x1A') && std::all_of(tail->begin(), tail->end(), [pad](char c) { return c == pad; });
  return padding ? 0 : behind;
}

}  // namespace host
