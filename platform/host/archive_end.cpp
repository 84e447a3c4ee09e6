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

}  // namespace

std::optional<StatedEnd> StatedEndOf(ArchiveFormat format, const ArchiveBytes& bytes) {
  switch (format) {
    case ArchiveFormat::SevenZip: return SevenZipEnd(bytes);
    case ArchiveFormat::Cab: return CabEnd(bytes);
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
