/*
 * Walks the chain of directory entries in a ZOO archive. The header gives the offset of the first
 * entry, each entry gives that of the next, and an entry whose next offset is 0 ends the chain
 * without being listed. A failed read, a wrong tag or a step backwards gives up the whole listing
 * instead of returning part of it.
 */
#include "platform/host/zoo_listing.h"

namespace host {
namespace {

constexpr std::uint64_t kTag = 0xFDC4A7DC;
constexpr std::uint64_t kHeaderSize = 34;
constexpr std::uint64_t kEntrySize = 51;       // an entry of type 1
constexpr std::uint64_t kLongEntrySize = 56;   // type 2, before its variable part
constexpr std::size_t kNameAt = 38;
constexpr std::size_t kNameSize = 13;
constexpr char kStored = 0;

std::string ZeroEnded(const std::string& bytes) {
  std::size_t end = bytes.find('\0');
  return end == std::string::npos ? bytes : bytes.substr(0, end);
}

// The long name and the directory of an entry of type 2, from its
// variable part: their lengths, then the two texts.
std::optional<std::string> LongPath(const ArchiveBytes& file, std::uint64_t at, const std::string& entry,
                                    std::string shortName) {
  std::uint64_t variableSize = LittleEndian(entry, 51, 2);
  // Too short for the two length bytes, so there is no long name to read.
  if (variableSize < 2) return shortName;
  std::optional<std::string> variable = file.Read(at + kLongEntrySize, variableSize);
  if (!variable) return std::nullopt;
  std::size_t nameSize = static_cast<unsigned char>((*variable)[0]);
  std::size_t directorySize = static_cast<unsigned char>((*variable)[1]);
  // Both lengths come from the file: with 10 variable bytes, a name of 5 and a directory of 4 need
  // 2 + 5 + 4 = 11 and are refused.
  if (2 + nameSize + directorySize > variable->size()) return std::nullopt;
  std::string name = nameSize > 0 ? ZeroEnded(variable->substr(2, nameSize)) : shortName;
  std::string directory = ZeroEnded(variable->substr(2 + nameSize, directorySize));
  return directory.empty() ? name : directory + "/" + name;
}

}  // namespace

std::optional<std::vector<ZooEntry>> ZooEntries(const ArchiveBytes& file) {
  std::optional<std::string> header = file.Read(0, kHeaderSize);
  if (!header || LittleEndian(*header, 20, 4) != kTag) return std::nullopt;
  std::uint64_t at = LittleEndian(*header, 24, 4);
  // The sum is 64 bits wide, hence the mask: 42 + 0xFFFFFFD6 is 0x100000000, whose low 32 bits are
  // 0.
  if (((at + LittleEndian(*header, 28, 4)) & 0xFFFFFFFF) != 0) return std::nullopt;  // the start and its negation
  std::vector<ZooEntry> entries;
  for (;;) {
    std::optional<std::string> entry = file.Read(at, kLongEntrySize);
    // A type 1 entry at the very end of the file may have only its 51 bytes left.
    if (!entry) entry = file.Read(at, kEntrySize);
    if (!entry || LittleEndian(*entry, 0, 4) != kTag) return std::nullopt;
    std::uint64_t next = LittleEndian(*entry, 6, 4);
    if (next == 0) return entries;
    // Offsets must rise strictly, or a chain pointing back at itself would never end.
    if (next <= at) return std::nullopt;
    std::string shortName = ZeroEnded(entry->substr(kNameAt, kNameSize));
    std::optional<std::string> path = (*entry)[4] == 2 && entry->size() == kLongEntrySize
                                          ? LongPath(file, at, *entry, shortName)
                                          : std::optional(shortName);
    if (!path) return std::nullopt;
    ZooEntry found{*path, false, LittleEndian(*entry, 20, 4), std::nullopt};
    // Only when both stated sizes agree as well is the data taken to be the member itself.
    if ((*entry)[5] == kStored && LittleEndian(*entry, 24, 4) == found.size) found.storedAt = LittleEndian(*entry, 10, 4);
    entries.push_back(std::move(found));
    at = next;
  }
}

}  // namespace host
