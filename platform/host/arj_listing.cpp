#include "platform/host/arj_listing.h"

#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::uint64_t kMarkSize = 4;  // the mark 60 EA and the header's size
constexpr std::uint64_t kCheckSize = 4;
constexpr std::uint64_t kFixedPart = 30;
constexpr std::uint64_t kLongestHeader = 2600;
constexpr unsigned kGarbled = 0x01;  // encrypted with a password
constexpr unsigned kDirectory = 3;
constexpr unsigned kMainHeader = 2;
constexpr unsigned kStored = 0;

struct Header {
  std::string bytes;         // from the first header size to the comment's end
  std::uint64_t next = 0;    // where the header after its extended headers and data begins
  bool end = false;          // the empty header that ends the archive
};

std::string ZeroEnded(const std::string& bytes, std::size_t at) {
  std::size_t end = bytes.find('\0', at);
  return bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The basic header at `at`, checked, with the extended headers behind it
// skipped; the member's data follows them unless it is the main header.
std::optional<Header> ReadHeader(const ArchiveBytes& file, std::uint64_t at, bool main) {
  std::optional<std::string> mark = file.Read(at, kMarkSize);
  if (!mark || LittleEndian(*mark, 0, 2) != 0xEA60) return std::nullopt;
  std::uint64_t size = LittleEndian(*mark, 2, 2);
  if (size == 0) return Header{{}, at + kMarkSize, true};
  if (size < kFixedPart || size > kLongestHeader) return std::nullopt;
  std::optional<std::string> bytes = file.Read(at + kMarkSize, size + kCheckSize);
  if (!bytes || LittleEndian(*bytes, static_cast<std::size_t>(size), 4) != Crc32(std::string_view(*bytes).substr(0, size))) {
    return std::nullopt;
  }
  bytes->resize(static_cast<std::size_t>(size));
  std::uint64_t next = at + kMarkSize + size + kCheckSize;
  for (;;) {
    std::optional<std::string> extended = file.Read(next, 2);
    if (!extended) return std::nullopt;
    std::uint64_t extendedSize = LittleEndian(*extended, 0, 2);
    next += 2;
    if (extendedSize == 0) break;
    next += extendedSize + kCheckSize;
  }
  if (!main) next += LittleEndian(*bytes, 12, 4);
  return Header{std::move(*bytes), next, false};
}

ArjEntry EntryOf(const std::string& header, std::uint64_t dataEnd) {
  ArjEntry entry;
  std::size_t nameAt = static_cast<unsigned char>(header[0]);
  entry.path = nameAt < header.size() ? ZeroEnded(header, nameAt) : "";
  entry.directory = static_cast<unsigned char>(header[6]) == kDirectory;
  entry.encrypted = (static_cast<unsigned char>(header[4]) & kGarbled) != 0;
  if (!entry.directory) entry.size = LittleEndian(header, 16, 4);
  std::uint64_t packed = LittleEndian(header, 12, 4);
  if (!entry.directory && !entry.encrypted && static_cast<unsigned char>(header[5]) == kStored && packed == entry.size) {
    entry.storedAt = dataEnd - packed;
  }
  return entry;
}

}  // namespace

std::optional<std::vector<ArjEntry>> ArjEntries(const ArchiveBytes& file) {
  std::optional<Header> header = ReadHeader(file, 0, true);
  if (!header || header->end || static_cast<unsigned char>(header->bytes[6]) != kMainHeader) return std::nullopt;
  std::vector<ArjEntry> entries;
  for (;;) {
    header = ReadHeader(file, header->next, false);
    if (!header) return std::nullopt;
    if (header->end) return entries;
    entries.push_back(EntryOf(header->bytes, header->next));
  }
}

}  // namespace host
