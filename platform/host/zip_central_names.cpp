#include "platform/host/zip_central_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace host {
namespace {

constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint16_t kUnicodePathTag = 0x7075;
constexpr std::uint64_t kMadeOnUnix = 3;
constexpr std::uint64_t kUnixTypeMask = 0170000;
constexpr std::uint64_t kUnixSymbolicLink = 0120000;
constexpr std::uint64_t kInZip64Field = 0xFFFFFFFF;
constexpr std::uint64_t kEncryptedFlag = 0x0001;
constexpr std::uint64_t kDescriptorFlag = 0x0008;
constexpr std::uint64_t kStrongEncryptionFlag = 0x0040;
constexpr std::uint64_t kMaskedHeaderFlag = 0x2000;
constexpr std::uint64_t kEncryptionFlags = kEncryptedFlag | kStrongEncryptionFlag | kMaskedHeaderFlag;
constexpr std::uint64_t kComparedFlags = kEncryptionFlags | kDescriptorFlag;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntryFixedSize = 46;
constexpr std::size_t kLocalFixedSize = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
// Larger central directories are not read: their member count is far past
// any sensible entry limit.
constexpr std::uint64_t kLargestDirectory = 64ULL << 20;

std::uint64_t Little(std::string_view bytes, std::size_t at, int size) { return LittleEndian(bytes, at, size); }

struct Directory {
  std::uint64_t start = 0, size = 0, entries = 0;
  std::uint64_t shift = 0;  // added to the stated offsets: the bytes a self-extractor's code put in front
  std::uint64_t endsAt = 0;  // where the end record and its comment end
};

Directory Placed(std::uint64_t endsAt, std::uint64_t size, std::uint64_t entries, std::uint64_t statedStart) {
  Directory dir{endsAt - size, size, entries, 0};
  dir.shift = dir.start >= statedStart ? dir.start - statedStart : 0;
  return dir;
}

// The ZIP64 end record that a locator just before the end record points
// at, if there is one; the directory then ends where that record begins.
std::optional<Directory> Zip64Directory(const ArchiveBytes& file, std::uint64_t endAt) {
  if (endAt < kLocatorSize) return std::nullopt;
  std::optional<std::string> locator = file.Read(endAt - kLocatorSize, kLocatorSize);
  if (!locator || Little(*locator, 0, 4) != kZip64LocatorSignature) return std::nullopt;
  std::uint64_t recordAt = Little(*locator, 8, 8);
  std::optional<std::string> record = file.Read(recordAt, kZip64EndSize);
  if (!record || Little(*record, 0, 4) != kZip64EndSignature) return std::nullopt;
  std::uint64_t size = Little(*record, 40, 8);
  if (size > recordAt) return std::nullopt;
  return Placed(recordAt, size, Little(*record, 32, 8), Little(*record, 48, 8));
}

// Where the last end signature at or before `from` starts. Its first byte is
// sought with memrchr: a tail of 64 KiB without one (any upload that is no
// ZIP) is passed over quickly.
std::size_t LastEndSignature(const std::string& tail, std::size_t from) {
  constexpr std::string_view kEndBytes{"PK\x05\x06", 4};
  for (std::size_t before = std::min(from + 1, tail.size()); before > 0;) {
    const void* hit = memrchr(tail.data(), kEndBytes[0], before);
    if (hit == nullptr) break;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - tail.data());
    if (std::string_view(tail).substr(at, kEndBytes.size()) == kEndBytes) return at;
    before = at;
  }
  return std::string::npos;
}

// The directory ends where the end record (or the ZIP64 one) begins, which
// also finds it behind a self-extractor's code. The last end signature in
// the file's tail counts.
std::optional<Directory> FindDirectory(const ArchiveBytes& file) {
  std::uint64_t size = file.Size();
  if (size < kEndRecordSize) return std::nullopt;
  std::uint64_t tailSize = std::min<std::uint64_t>(size, kEndRecordSize + kLongestComment);
  std::optional<std::string> tail = file.Read(size - tailSize, tailSize);
  if (!tail) return std::nullopt;
  for (std::size_t at = LastEndSignature(*tail, tail->size() - kEndRecordSize); at != std::string::npos;
       at = at == 0 ? std::string::npos : LastEndSignature(*tail, at - 1)) {
    std::uint64_t recordEnd = at + kEndRecordSize + Little(*tail, at + 20, 2);
    if (recordEnd > tail->size()) continue;  // its comment overruns the file
    std::uint64_t endAt = size - tailSize + at;
    std::optional<Directory> dir = Zip64Directory(file, endAt);
    std::uint64_t dirSize = Little(*tail, at + 12, 4);
    if (!dir && dirSize > endAt) return std::nullopt;
    if (!dir) dir = Placed(endAt, dirSize, Little(*tail, at + 10, 2), Little(*tail, at + 16, 4));
    dir->endsAt = size - tailSize + recordEnd;
    return dir;
  }
  return std::nullopt;
}

// The fields of an extra block, in their order, each as a view into it.
class ExtraFields {
 public:
  explicit ExtraFields(std::string_view extra) : extra_(extra) {}
  // The data of the next field with the tag, from `from` on (0 for the
  // first); `from` then stands behind it.
  std::optional<std::string_view> Next(std::uint16_t tag, std::size_t& from) const {
    while (from + 4 <= extra_.size()) {
      std::size_t at = from;
      std::size_t size = static_cast<std::size_t>(Little(extra_, at + 2, 2));
      if (at + 4 + size > extra_.size()) break;
      from = at + 4 + size;
      if (Little(extra_, at, 2) == tag) return extra_.substr(at + 4, size);
    }
    from = extra_.size();
    return std::nullopt;
  }

 private:
  std::string_view extra_;
};

struct Header {
  std::uint64_t flags = 0, method = 0, crc = 0, packed = 0, size = 0, localAt = 0;
  std::string rawName, name;
  bool badUnicodePath = false;
};

// Sizes and the local header's offset that stand at 0xFFFFFFFF in the
// header are in its ZIP64 field, in this order, as many as stand so.
void TakeZip64Fields(Header& header, const ExtraFields& fields, bool withOffset) {
  std::size_t from = 0;
  std::optional<std::string_view> field = fields.Next(kZip64Tag, from);
  if (!field) return;
  std::size_t at = 0;
  for (std::uint64_t* value : {&header.size, &header.packed, &header.localAt}) {
    if (value == &header.localAt && !withOffset) break;
    if (*value != kInZip64Field || at + 8 > field->size()) continue;
    *value = Little(*field, at, 8);
    at += 8;
  }
}

// The Info-ZIP Unicode path counts only while its check value is that of
// the raw name: an archiver that renamed the entry without knowing the
// field left it behind, and unzip then takes the raw name.
void TakeUnicodePath(Header& header, const ExtraFields& fields) {
  header.name = header.rawName;
  std::size_t from = 0;
  while (std::optional<std::string_view> field = fields.Next(kUnicodePathTag, from)) {
    if (field->size() < 5 || (*field)[0] != 1) continue;
    if (Little(*field, 1, 4) != Crc32(header.rawName)) {
      header.badUnicodePath = true;
      return;
    }
    header.name = field->substr(5);
  }
}

bool IsSymbolicLink(std::string_view entry, std::size_t at) {
  return Little(entry, at + 5, 1) == kMadeOnUnix &&
         ((Little(entry, at + 38, 4) >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
}

bool IsEncrypted(std::uint64_t flags) { return (flags & kEncryptionFlags) != 0; }

std::optional<Header> LocalHeader(const WindowedBytes& file, std::uint64_t at) {
  std::optional<std::string_view> fixed = file.View(at, kLocalFixedSize);
  if (!fixed || Little(*fixed, 0, 4) != kLocalSignature) return std::nullopt;
  Header header;
  header.flags = Little(*fixed, 6, 2);
  header.method = Little(*fixed, 8, 2);
  header.crc = Little(*fixed, 14, 4);
  header.packed = Little(*fixed, 18, 4);
  header.size = Little(*fixed, 22, 4);
  std::uint64_t nameSize = Little(*fixed, 26, 2);
  std::uint64_t extraSize = Little(*fixed, 28, 2);
  std::optional<std::string_view> rest = file.View(at + kLocalFixedSize, nameSize + extraSize);
  if (!rest) return std::nullopt;
  header.rawName = rest->substr(0, nameSize);
  ExtraFields fields(rest->substr(nameSize));
  TakeZip64Fields(header, fields, false);
  TakeUnicodePath(header, fields);
  header.localAt = at + kLocalFixedSize + nameSize + extraSize;  // where its data begins
  return header;
}

// The data descriptor that may follow the data of an entry with flag 3:
// with or without its signature, with 4- or 8-byte sizes.
bool IsDescriptorSize(std::uint64_t gap) { return gap == 12 || gap == 16 || gap == 20 || gap == 24; }

std::string CompareWithLocalHeader(const Header& central, const Header& local) {
  if (local.rawName != central.rawName || local.name != central.name) return "a local header names its member otherwise";
  if ((local.flags & kComparedFlags) != (central.flags & kComparedFlags) || local.method != central.method) {
    return "a local header gives its member other flags";
  }
  if ((local.flags & kDescriptorFlag) == 0 &&
      (local.crc != central.crc || local.packed != central.packed || local.size != central.size)) {
    return "a local header gives its member another size";
  }
  return "";
}

// Each entry's local header, in the order of the file, must agree with the
// entry, and each member's data (and data descriptor) must end where the
// next member's header or the central directory begins.
std::string LocalHeadersFault(const WindowedBytes& file, const Directory& dir, std::vector<Header>& headers) {
  std::vector<std::size_t> inFileOrder(headers.size());
  for (std::size_t i = 0; i < headers.size(); ++i) inFileOrder[i] = i;
  auto inFile = [&](std::size_t a, std::size_t b) { return headers[a].localAt < headers[b].localAt; };
  // The central directory is nearly always in file order already.
  if (!std::is_sorted(inFileOrder.begin(), inFileOrder.end(), inFile)) std::sort(inFileOrder.begin(), inFileOrder.end(), inFile);
  std::uint64_t expected = inFileOrder.empty() ? dir.start : headers[inFileOrder.front()].localAt + dir.shift;
  if (expected != 0) {
    std::optional<std::string_view> front = file.View(0, 4);
    if (front && Little(*front, 0, 4) == kLocalSignature) return "a member stands in front of those the central directory names";
  }
  bool descriptor = false;
  for (std::size_t i = 0; i <= inFileOrder.size(); ++i) {
    std::uint64_t at = i < inFileOrder.size() ? headers[inFileOrder[i]].localAt + dir.shift : dir.start;
    std::uint64_t gap = at >= expected ? at - expected : ~std::uint64_t{0};
    if (gap != 0 && !(descriptor && IsDescriptorSize(gap))) return "the members' data does not follow one another";
    if (i == inFileOrder.size()) break;
    Header& central = headers[inFileOrder[i]];
    std::optional<Header> local = LocalHeader(file, at);
    if (!local) return "a member's local header is missing";
    // A flag of encryption or masking in either header makes the member
    // unreadable to the scanner, whatever else disagrees.
    central.flags |= local->flags & kEncryptionFlags;
    if (local->badUnicodePath) return "a Unicode path does not match its member's name";
    if (std::string fault = CompareWithLocalHeader(central, *local); !fault.empty()) return fault;
    expected = local->localAt + central.packed;
    descriptor = (local->flags & kDescriptorFlag) != 0;
  }
  return "";
}

std::optional<Header> CentralHeader(std::string_view bytes, std::size_t at, std::size_t& next) {
  std::size_t nameSize = static_cast<std::size_t>(Little(bytes, at + 28, 2));
  std::size_t extraSize = static_cast<std::size_t>(Little(bytes, at + 30, 2));
  std::size_t commentSize = static_cast<std::size_t>(Little(bytes, at + 32, 2));
  next = at + kEntryFixedSize + nameSize + extraSize + commentSize;
  if (next > bytes.size()) return std::nullopt;
  Header header;
  header.flags = Little(bytes, at + 8, 2);
  header.method = Little(bytes, at + 10, 2);
  header.crc = Little(bytes, at + 16, 4);
  header.packed = Little(bytes, at + 20, 4);
  header.size = Little(bytes, at + 24, 4);
  header.localAt = Little(bytes, at + 42, 4);
  header.rawName = bytes.substr(at + kEntryFixedSize, nameSize);
  ExtraFields fields(bytes.substr(at + kEntryFixedSize + nameSize, extraSize));
  TakeZip64Fields(header, fields, true);
  TakeUnicodePath(header, fields);
  return header;
}

}  // namespace

bool EndsInZipDirectory(const ArchiveBytes& file) {
  std::optional<Directory> dir = FindDirectory(file);
  if (!dir || dir->entries == 0) return false;
  std::optional<std::string> first = file.Read(dir->start, 4);
  return first && Little(*first, 0, 4) == kEntrySignature;
}

std::optional<ZipCentralDirectory> ReadZipCentralDirectory(const ArchiveBytes& file) {
  std::optional<Directory> dir = FindDirectory(file);
  if (!dir || dir->size > kLargestDirectory) return std::nullopt;
  std::optional<std::string> bytes = file.Read(dir->start, dir->size);
  if (!bytes) return std::nullopt;
  std::vector<Header> headers;
  std::vector<bool> links;
  headers.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(dir->entries, bytes->size() / kEntryFixedSize)));
  std::size_t at = 0;
  while (at + kEntryFixedSize <= bytes->size() && Little(*bytes, at, 4) == kEntrySignature) {
    std::size_t next = 0;
    std::optional<Header> header = CentralHeader(*bytes, at, next);
    if (!header) return std::nullopt;
    headers.push_back(std::move(*header));
    links.push_back(IsSymbolicLink(*bytes, at));
    at = next;
  }
  if (headers.size() != dir->entries) return std::nullopt;
  ZipCentralDirectory central;
  central.endsAt = dir->endsAt;
  central.startsAt = dir->shift;
  central.closesFile = dir->endsAt == file.Size();
  for (const Header& h : headers) {
    if (h.badUnicodePath) central.fault = "a Unicode path does not match its member's name";
  }
  if (central.fault.empty()) central.fault = LocalHeadersFault(WindowedBytes(file), *dir, headers);
  central.entries.reserve(headers.size());
  for (std::size_t i = 0; i < headers.size(); ++i) {
    central.entries.push_back({std::move(headers[i].name), links[i], headers[i].size, IsEncrypted(headers[i].flags)});
  }
  return central;
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFU;
  for (char byte : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

}  // namespace host
