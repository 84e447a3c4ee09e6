#include "platform/host/archive_start.h"

#include <cstdint>

#include "platform/host/archive_bytes.h"
#include "platform/host/zip_central_names.h"

namespace host {
namespace {

using namespace std::string_view_literals;

unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::uint64_t BigEndian16(std::string_view bytes, std::size_t at) { return Byte(bytes, at) << 8 | Byte(bytes, at + 1); }

bool KnownZipMethod(std::uint64_t method) {
  return method <= 20 || (method >= 93 && method <= 99);
}

// A local header whose name is there and whose version or method is one a
// writer uses; the rest may be damaged, as a cut-short ZIP's is.
bool BeginsZip(std::string_view archive) {
  constexpr std::size_t kFixed = 30;
  constexpr std::uint64_t kLongestName = 1024;
  constexpr unsigned kHighestVersion = 63;
  if (archive.size() < kFixed) return false;
  std::uint64_t nameSize = LittleEndian(archive, 26, 2);
  if (nameSize == 0 || nameSize > kLongestName || archive.size() < kFixed + nameSize) return false;
  return Byte(archive, 4) <= kHighestVersion || KnownZipMethod(LittleEndian(archive, 8, 2));
}

// The start header's check value covers the place of the header at the end.
bool BeginsSevenZip(std::string_view archive) {
  return archive.size() >= 32 && Byte(archive, 6) == 0 &&
         LittleEndian(archive, 8, 4) == Crc32(archive.substr(12, 20));
}

// The main header: its size, its type and its check value.
bool BeginsArj(std::string_view archive) {
  constexpr std::uint64_t kFixedPart = 30;
  constexpr std::uint64_t kLongestHeader = 2600;
  constexpr unsigned kMainHeader = 2;
  if (archive.size() < 4) return false;
  std::uint64_t size = LittleEndian(archive, 2, 2);
  if (size < kFixedPart || size > kLongestHeader || archive.size() < 4 + size + 4) return false;
  return Byte(archive, 10) == kMainHeader && LittleEndian(archive, 4 + size, 4) == Crc32(archive.substr(4, size));
}

// "-lh5-" and its kin, a header level of 0 to 2, and for levels 0 and 1 the
// header's byte sum.
bool BeginsLzh(std::string_view archive) {
  constexpr std::size_t kShortestHeader = 22;
  if (archive.size() < kShortestHeader || archive[6] != '-') return false;
  unsigned level = Byte(archive, 20);
  if (level == 2) return LittleEndian(archive, 0, 2) >= 26;
  if (level > 1) return false;
  std::size_t size = Byte(archive, 0);
  if (size < kShortestHeader - 2 || archive.size() < 2 + size) return false;
  unsigned sum = 0;
  for (std::size_t i = 2; i < 2 + size; ++i) sum += Byte(archive, i);
  return (sum & 0xFF) == Byte(archive, 1);
}

// The main header behind the mark, with its check value: RAR 1.5 to 4
// keep its low 16 bits, RAR 5 all 32 over a size of variable length.
bool BeginsRar(std::string_view archive) {
  constexpr unsigned kMainHeader = 0x73;
  if (archive.size() > 7 && archive[6] == '\0') {
    if (archive.size() < 7 + 13 || Byte(archive, 9) != kMainHeader) return false;
    std::uint64_t size = LittleEndian(archive, 12, 2);
    if (size < 13 || archive.size() < 7 + size) return false;
    return LittleEndian(archive, 7, 2) == (Crc32(archive.substr(9, size - 2)) & 0xFFFF);
  }
  constexpr std::size_t kCheckAt = 8, kSizeAt = 12, kLongestSize = 3;
  std::uint64_t size = 0;
  std::size_t at = kSizeAt;
  for (int shift = 0; at < archive.size() && at < kSizeAt + kLongestSize; shift += 7) {
    unsigned byte = Byte(archive, at++);
    size |= std::uint64_t{byte & 0x7F} << shift;
    if ((byte & 0x80) == 0) {
      if (size == 0 || archive.size() < at + size) return false;
      return LittleEndian(archive, kCheckAt, 4) == Crc32(archive.substr(kSizeAt, at - kSizeAt + size));
    }
  }
  return false;
}

bool BeginsCab(std::string_view archive) {
  constexpr std::uint64_t kHeaderSize = 36;
  return archive.size() >= 12 && LittleEndian(archive, 8, 4) >= kHeaderSize;
}

// Where the deflate data begins after the header's optional fields, or 0
// when they overrun what was read.
std::size_t GzipDataStart(std::string_view archive, unsigned flags) {
  constexpr unsigned kExtra = 0x04, kName = 0x08, kComment = 0x10, kHeaderCrc = 0x02;
  std::size_t at = 10;
  if ((flags & kExtra) != 0) {
    if (archive.size() < at + 2) return 0;
    at += 2 + LittleEndian(archive, at, 2);
  }
  for (unsigned text : {kName, kComment}) {
    if ((flags & text) == 0) continue;
    std::size_t end = at < archive.size() ? archive.find('\0', at) : std::string_view::npos;
    if (end == std::string_view::npos) return 0;
    at = end + 1;
  }
  if ((flags & kHeaderCrc) != 0) at += 2;
  return at < archive.size() ? at : 0;
}

// The method, no reserved flag, a compression level mark of 0, 2 or 4, and
// a first deflate block of a type that exists (a stored one with its
// length's complement).
bool BeginsGzip(std::string_view archive) {
  if (archive.size() < 10 || (Byte(archive, 3) & 0xE0) != 0) return false;
  unsigned level = Byte(archive, 8);
  if (level != 0 && level != 2 && level != 4) return false;
  std::size_t data = GzipDataStart(archive, Byte(archive, 3));
  if (data == 0) return false;
  unsigned type = (Byte(archive, data) >> 1) & 3;
  if (type == 3) return false;
  if (type != 0) return true;
  if (archive.size() < data + 5) return false;
  return (LittleEndian(archive, data + 1, 2) ^ LittleEndian(archive, data + 3, 2)) == 0xFFFF;
}

// A block size digit and then a block's magic or the stream's end.
bool BeginsBzip2(std::string_view archive) {
  if (archive.size() < 10 || archive[3] < '1' || archive[3] > '9') return false;
  std::string_view mark = archive.substr(4, 6);
  return mark == "1AY&SY"sv || mark == "\x17\x72\x45\x38\x50\x90"sv;
}

// The stream flags and their check value.
bool BeginsXz(std::string_view archive) {
  return archive.size() >= 12 && Byte(archive, 6) == 0 && Byte(archive, 7) <= 0x0F &&
         LittleEndian(archive, 8, 4) == Crc32(archive.substr(6, 2));
}

// The primary volume descriptor, which comes first, around "CD001": its
// type, its version and its system and volume names, which are text.
bool BeginsIso(std::string_view archive) {
  constexpr std::size_t kDescriptor = 0x8000, kNames = 0x8008, kNamesSize = 64;
  if (archive.size() < kNames + kNamesSize || Byte(archive, kDescriptor) != 1 || Byte(archive, kDescriptor + 6) != 1) {
    return false;
  }
  for (char c : archive.substr(kNames, kNamesSize)) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

bool BeginsXar(std::string_view archive) {
  return archive.size() >= 8 && BigEndian16(archive, 4) == 28 && BigEndian16(archive, 6) == 1;
}

// compress's flags (a largest code of 9 to 16 bits, no reserved bit), and
// its first codes: nine bits each, the first a byte, each next one no
// greater than the next free entry of the table. Two bytes and a flag
// byte alone turn up in any megabyte of noise; 48 such codes do not.
bool BeginsCompress(std::string_view archive) {
  if (archive.size() < 3) return false;
  unsigned flags = Byte(archive, 2), bits = flags & 0x1F;
  if ((flags & 0x60) != 0 || bits < 9 || bits > 16) return false;
  constexpr unsigned kCodes = 48, kClear = 256;
  const bool blocks = (flags & 0x80) != 0;
  unsigned nextFree = blocks ? 257 : 256;
  std::size_t bit = 24;
  for (unsigned n = 0; n < kCodes && bit + 9 <= archive.size() * 8; ++n, bit += 9) {
    unsigned code = (Byte(archive, bit / 8) | (bit / 8 + 1 < archive.size() ? Byte(archive, bit / 8 + 1) << 8 : 0)) >> (bit % 8) & 0x1FF;
    if (blocks && code == kClear) return n > 0;
    if (n == 0 ? code >= 256 : code > nextFree) return false;
    if (n > 0) ++nextFree;
  }
  return true;
}

// A zstd frame's header descriptor with its reserved bit clear.
bool BeginsZstd(std::string_view archive) { return archive.size() >= 5 && (Byte(archive, 4) & 0x08) == 0; }

// An lzma stream's header, as the lzma tool writes it: the usual
// properties byte, a dictionary of 2^n or 3 * 2^(n-1) bytes from 4 KiB to
// 1.5 GiB, an unpacked size that is unknown (all ones) or below 2^40, and
// the range coder's first byte, which is always 0.
bool BeginsLzma(std::string_view archive) {
  if (archive.size() < 14 || Byte(archive, 13) != 0) return false;
  std::uint64_t dictionary = LittleEndian(archive, 1, 4), size = LittleEndian(archive, 5, 8);
  bool sized = false;
  for (unsigned n = 12; n <= 30 && !sized; ++n) {
    sized = dictionary == (std::uint64_t{1} << n) || dictionary == (std::uint64_t{3} << (n - 1));
  }
  return sized && (size == ~std::uint64_t{0} || size < (std::uint64_t{1} << 40));
}

bool BeginsZoo(std::string_view archive) {
  return archive.size() >= 24 && archive.substr(20, 4) == "\xDC\xA7\xC4\xFD"sv;
}

// The main header's type and a sensible size in front of "**ACE**".
bool BeginsAce(std::string_view archive) {
  constexpr std::uint64_t kShortest = 20, kLongest = 4096;
  if (archive.size() < 14) return false;
  std::uint64_t size = LittleEndian(archive, 2, 2);
  return Byte(archive, 4) == 0 && size >= kShortest && size <= kLongest && archive.size() >= 4 + size;
}

// ARC's one-byte mark and ar, which no unpacker here looks for inside a
// file, are left out.
constexpr ArchiveSignature kSignatures[] = {
    {"PK\3\4"sv, 0, ArchiveFormat::Zip, BeginsZip},
    {"7z\xBC\xAF\x27\x1C"sv, 0, ArchiveFormat::SevenZip, BeginsSevenZip},
    {"Rar!\x1A\x07\x00"sv, 0, ArchiveFormat::Rar, BeginsRar},
    {"Rar!\x1A\x07\x01\x00"sv, 0, ArchiveFormat::Rar, BeginsRar},
    {"\x60\xEA"sv, 0, ArchiveFormat::Arj, BeginsArj},
    {"-lh"sv, 2, ArchiveFormat::Lzh, BeginsLzh},
    {"-lz"sv, 2, ArchiveFormat::Lzh, BeginsLzh},
    {"MSCF\0\0\0\0"sv, 0, ArchiveFormat::Cab, BeginsCab},
    {"**ACE**"sv, 7, ArchiveFormat::Ace, BeginsAce},
    {"ustar"sv, 257, ArchiveFormat::Tar, TarChecksumAddsUp},
    {"\x1F\x8B\x08"sv, 0, ArchiveFormat::Gzip, BeginsGzip},
    {"BZh"sv, 0, ArchiveFormat::Bzip2, BeginsBzip2},
    {"\xFD" "7zXZ\0"sv, 0, ArchiveFormat::Xz, BeginsXz},
    {"07070"sv, 0, ArchiveFormat::Cpio, IsCpioHead},
    {"CD001"sv, 0x8001, ArchiveFormat::Iso, BeginsIso},
    {"xar!"sv, 0, ArchiveFormat::Xar, BeginsXar},
    {"ZOO "sv, 0, ArchiveFormat::Zoo, BeginsZoo},
    {"\x28\xB5\x2F\xFD"sv, 0, ArchiveFormat::Zstd, BeginsZstd},
};

}  // namespace

std::span<const ArchiveSignature> InsideSignatures() { return kSignatures; }

ArchiveFormat StreamAtHead(std::string_view head) {
  if (head.starts_with("\x1F\x9D"sv) && BeginsCompress(head)) return ArchiveFormat::Compress;
  if (head.starts_with("\x5D\x00"sv) && BeginsLzma(head)) return ArchiveFormat::Lzma;
  return ArchiveFormat::None;
}

}  // namespace host
