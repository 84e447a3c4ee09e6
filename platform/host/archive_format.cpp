#include "platform/host/archive_format.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::size_t kTarBlock = 512;
constexpr std::size_t kIsoIdAt = 0x8001;
constexpr std::size_t kZipEndSize = 22;
constexpr std::uint64_t kLongestArjHeader = 2600;

// The first byte is compared on its own first: for most heads it already
// differs, and the sniff runs on every member of every archive.
bool At(std::string_view head, std::size_t at, std::string_view signature) {
  return head.size() >= at + signature.size() && head[at] == signature[0] &&
         head.substr(at, signature.size()) == signature;
}

unsigned char Byte(std::string_view head, std::size_t at) { return static_cast<unsigned char>(head[at]); }

bool IsZipHead(std::string_view head) {
  using namespace std::string_view_literals;
  return At(head, 0, "PK\3\4"sv) || At(head, 0, "PK\7\10PK\3\4"sv) || At(head, 0, "PK00PK\3\4"sv) ||
         (At(head, 0, "PK\5\6"sv) && head.size() >= kZipEndSize);
}

// A header of the older LHA levels: "-lh5-" and its kin at offset 2, and a
// header level no higher than 3.
bool IsLzhHead(std::string_view head) {
  if (head.size() < 22 || head[2] != '-' || head[3] != 'l' || head[6] != '-') return false;
  if (head[4] != 'h' && head[4] != 'z') return false;
  return Byte(head, 20) <= 3;
}

// The main header: its mark, a sensible size, and the header type of a
// main header.
bool IsArjHead(std::string_view head) {
  if (head.size() < 12 || Byte(head, 0) != 0x60 || Byte(head, 1) != 0xEA) return false;
  std::uint64_t size = LittleEndian(head, 2, 2);
  return size > 0 && size <= kLongestArjHeader && Byte(head, 10) == 2;
}

// A 0x1A mark, a known method and a DOS file name of up to 12 characters
// ended by a zero byte: the mark alone is too common.
bool IsArcHead(std::string_view head) {
  if (head.size() < 29 || Byte(head, 0) != 0x1A) return false;
  unsigned method = Byte(head, 1);
  if (method == 0 || method > 0x1F) return false;
  std::size_t end = 2;
  while (end < 15 && head[end] != '\0') {
    if (Byte(head, end) <= ' ' || Byte(head, end) >= 0x7F) return false;
    ++end;
  }
  return end > 2 && end < 15;
}

// A TAR header of any dialect: "ustar" at its place, or a checksum that
// adds up (the old V7 headers have no magic).
bool IsTarHead(std::string_view head) {
  if (head.size() < kTarBlock || head[0] == '\0') return false;
  return At(head, 257, "ustar") || TarChecksumAddsUp(head);
}

ArchiveFormat FormatBySignature(std::string_view head) {
  using namespace std::string_view_literals;
  struct Signature {
    std::size_t at;
    std::string_view bytes;
    ArchiveFormat format;
  };
  static constexpr Signature kSignatures[] = {
      {0, "7z\xBC\xAF\x27\x1C"sv, ArchiveFormat::SevenZip},
      {0, "Rar!\x1A\x07\x00"sv, ArchiveFormat::Rar},
      {0, "Rar!\x1A\x07\x01\x00"sv, ArchiveFormat::Rar},
      {0, "RE\x7E\x5E"sv, ArchiveFormat::Rar},
      {0, "MSCF\0\0\0\0"sv, ArchiveFormat::Cab},
      {7, "**ACE**"sv, ArchiveFormat::Ace},
      {0, "\x1F\x8B\x08"sv, ArchiveFormat::Gzip},
      {0, "\x1F\x9E\x08"sv, ArchiveFormat::Gzip},  // gzip's first mark, which gzip and unar still read
      {0, "\xFD" "7zXZ\0"sv, ArchiveFormat::Xz},
      {0, "!<arch>\n"sv, ArchiveFormat::Ar},
      {0, "xar!"sv, ArchiveFormat::Xar},
      {kIsoIdAt, "CD001"sv, ArchiveFormat::Iso},
  };
  for (const Signature& s : kSignatures) {
    if (At(head, s.at, s.bytes)) return s.format;
  }
  if (At(head, 0, "ZOO ") && At(head, 20, "\xDC\xA7\xC4\xFD"sv)) return ArchiveFormat::Zoo;
  if (At(head, 0, "BZh") && head.size() > 3 && head[3] >= '1' && head[3] <= '9') return ArchiveFormat::Bzip2;
  return ArchiveFormat::None;
}

}  // namespace

bool TarChecksumAddsUp(std::string_view header) {
  if (header.size() < kTarBlock) return false;
  std::uint64_t stated = 0;
  std::size_t at = 148;
  while (at < 156 && header[at] == ' ') ++at;
  std::size_t digits = 0;
  for (; at < 156 && header[at] >= '0' && header[at] <= '7'; ++at, ++digits) stated = stated * 8 + static_cast<unsigned>(header[at] - '0');
  if (digits == 0 || (at < 156 && header[at] != '\0' && header[at] != ' ')) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kTarBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : Byte(header, i);
  return sum == stated;
}

// An ASCII cpio header: its magic and then nothing but the digits of its
// fields (octal for "070707", hex for "070701" and "070702"), so a text
// that begins with those six digits is none.
bool IsCpioHead(std::string_view head) {
  bool octal = At(head, 0, "070707");
  if (!octal && !At(head, 0, "070701") && !At(head, 0, "070702")) return false;
  std::size_t fields = octal ? 70 : 104;
  if (head.size() < 6 + fields) return false;
  for (char c : head.substr(6, fields)) {
    bool digit = octal ? (c >= '0' && c <= '7') : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (!digit) return false;
  }
  return true;
}

ArchiveFormat FormatOfHead(std::string_view head) {
  if (IsZipHead(head)) return ArchiveFormat::Zip;
  ArchiveFormat format = FormatBySignature(head);
  if (format != ArchiveFormat::None) return format;
  if (IsTarHead(head)) return ArchiveFormat::Tar;
  if (IsCpioHead(head)) return ArchiveFormat::Cpio;
  if (IsLzhHead(head)) return ArchiveFormat::Lzh;
  if (IsArjHead(head)) return ArchiveFormat::Arj;
  if (IsArcHead(head)) return ArchiveFormat::Arc;
  return ArchiveFormat::None;
}

ArchiveFormat FormatOf(const ArchiveBytes& bytes) {
  std::uint64_t size = bytes.Size();
  std::uint64_t headSize = std::min<std::uint64_t>(size, kSniffedHead);
  std::optional<std::string> head = bytes.Read(0, headSize);
  if (!head) return ArchiveFormat::None;
  ArchiveFormat format = FormatOfHead(*head);
  if (format != ArchiveFormat::None) return format;
  // A file no longer than the head is in memory already: its tail is not
  // read again.
  bool zip = headSize == size ? EndsInZipDirectory(MemoryBytes(*head)) : EndsInZipDirectory(bytes);
  return zip ? ArchiveFormat::Zip : ArchiveFormat::None;
}

bool IsCompressedStream(ArchiveFormat format) {
  return format == ArchiveFormat::Gzip || format == ArchiveFormat::Bzip2 || format == ArchiveFormat::Xz;
}

}  // namespace host
