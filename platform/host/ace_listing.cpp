#include "platform/host/ace_listing.h"

#include <algorithm>

#include "platform/host/zip_central_names.h"

namespace host {
namespace {

constexpr std::uint64_t kBlockStart = 4;   // the check value and the block's size
constexpr std::size_t kSignatureAt = 3;    // in the archive header, after its type and flags
constexpr std::size_t kFileFixedPart = 31; // a file block up to its name
constexpr unsigned kArchiveHeader = 0;
constexpr unsigned kFileBlock = 1;
constexpr unsigned kRecoveryRecord = 2;
constexpr unsigned kAddSize = 0x0001;      // a data size follows the flags, and the data the block
constexpr unsigned kContinuedFrom = 0x1000;
constexpr unsigned kContinuedTo = 0x2000;
constexpr unsigned kPassword = 0x4000;
constexpr unsigned kDirectoryAttribute = 0x10;
constexpr unsigned kStored = 0;

struct Block {
  std::string bytes;       // from the block's type to its end
  std::uint64_t dataAt = 0;  // where the data behind it begins
  std::uint64_t next = 0;    // where the next block begins
};

unsigned TypeOf(const Block& block) { return static_cast<unsigned char>(block.bytes[0]); }
unsigned FlagsOf(const Block& block) { return static_cast<unsigned>(LittleEndian(block.bytes, 1, 2)); }

// The block at `at`, checked against the low half of its check value (a
// CRC-32 left uninverted), with the data it announces lying within the file.
std::optional<Block> ReadBlock(const ArchiveBytes& file, std::uint64_t at) {
  std::optional<std::string> start = file.Read(at, kBlockStart);
  if (!start) return std::nullopt;
  std::uint64_t size = LittleEndian(*start, 2, 2);
  if (size < kSignatureAt) return std::nullopt;
  std::optional<std::string> bytes = file.Read(at + kBlockStart, size);
  if (!bytes || ((Crc32(*bytes) ^ 0xFFFFFFFF) & 0xFFFF) != LittleEndian(*start, 0, 2)) return std::nullopt;
  Block block{std::move(*bytes), at + kBlockStart + size, 0};
  std::uint64_t data = 0;
  if ((FlagsOf(block) & kAddSize) != 0) {
    if (size < kSignatureAt + 4) return std::nullopt;
    data = LittleEndian(block.bytes, kSignatureAt, 4);
  }
  if (data > file.Size() - block.dataAt) return std::nullopt;
  block.next = block.dataAt + data;
  return block;
}

std::optional<AceEntry> EntryOf(const Block& block) {
  unsigned flags = FlagsOf(block);
  if ((flags & kAddSize) == 0 || block.bytes.size() < kFileFixedPart) return std::nullopt;
  std::size_t nameSize = static_cast<std::size_t>(LittleEndian(block.bytes, 29, 2));
  if (kFileFixedPart + nameSize > block.bytes.size()) return std::nullopt;
  AceEntry entry;
  entry.path = block.bytes.substr(kFileFixedPart, nameSize);
  std::replace(entry.path.begin(), entry.path.end(), '\\', '/');
  entry.directory = (LittleEndian(block.bytes, 15, 4) & kDirectoryAttribute) != 0;
  entry.encrypted = (flags & kPassword) != 0;
  entry.split = (flags & (kContinuedFrom | kContinuedTo)) != 0;
  if (!entry.directory) entry.size = LittleEndian(block.bytes, 7, 4);
  bool stored = static_cast<unsigned char>(block.bytes[23]) == kStored;
  if (!entry.directory && !entry.encrypted && !entry.split && stored && block.next - block.dataAt == entry.size) {
    entry.storedAt = block.dataAt;
  }
  return entry;
}

}  // namespace

std::optional<std::vector<AceEntry>> AceEntries(const ArchiveBytes& file) {
  std::optional<Block> block = ReadBlock(file, 0);
  if (!block || TypeOf(*block) != kArchiveHeader || block->bytes.compare(kSignatureAt, 7, "**ACE**") != 0) {
    return std::nullopt;
  }
  std::vector<AceEntry> entries;
  while (block->next < file.Size()) {
    block = ReadBlock(file, block->next);
    if (!block) return std::nullopt;
    if (TypeOf(*block) == kRecoveryRecord) continue;
    if (TypeOf(*block) != kFileBlock) return std::nullopt;
    std::optional<AceEntry> entry = EntryOf(*block);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace host
