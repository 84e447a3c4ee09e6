/*
 * Walks the archive from header to header with one running offset, skipping member data by its
 * packed size. A stack of directory names grows at a directory header, shrinks at an end mark and
 * gives each entry its path. A header that doesn't fit fails the whole listing, so no partial list
 * gets out.
 */
#include "platform/host/arc_listing.h"

namespace host {
namespace {

constexpr unsigned kMark = 0x1A;
constexpr unsigned kEnd = 0;
constexpr unsigned kOldStored = 1;  // a header without the unpacked size
constexpr unsigned kStored = 2;
constexpr unsigned kLastMethod = 11;
constexpr unsigned kDirectory = 30;
constexpr unsigned kDirectoryEnd = 31;
constexpr std::uint64_t kOldHeaderSize = 25;
constexpr std::uint64_t kHeaderSize = 29;
constexpr std::size_t kNameSize = 13;
constexpr std::size_t kMostLevels = 64;

std::string NameOf(const std::string& header) {
  // The name follows the mark and method bytes and ends at the first NUL; without one, all 13
  // bytes count.
  std::string name = header.substr(2, kNameSize);
  std::size_t end = name.find('\0');
  return end == std::string::npos ? name : name.substr(0, end);
}

std::string Joined(const std::vector<std::string>& directories, const std::string& name) {
  std::string path;
  for (const std::string& directory : directories) path += directory + "/";
  return path + name;
}

}  // namespace

// A directory's header is followed by the headers of what it holds, up to
// its end mark; a file's by its data.
std::optional<std::vector<ArcEntry>> ArcEntries(const ArchiveBytes& file) {
  std::vector<ArcEntry> entries;
  std::vector<std::string> directories;
  std::uint64_t at = 0;
  for (;;) {
    std::optional<std::string> mark = file.Read(at, 2);
    if (!mark || static_cast<unsigned char>((*mark)[0]) != kMark) return std::nullopt;
    unsigned method = static_cast<unsigned char>((*mark)[1]);
    // The archive's end is accepted only when every directory has been closed.
    if (method == kEnd) return directories.empty() ? std::optional(entries) : std::nullopt;
    if (method == kDirectoryEnd) {
      if (directories.empty()) return std::nullopt;
      directories.pop_back();
      at += 2;
      continue;
    }
    if (method > kLastMethod && method != kDirectory) return std::nullopt;
    std::optional<std::string> header = file.Read(at, method == kOldStored ? kOldHeaderSize : kHeaderSize);
    if (!header) return std::nullopt;
    std::uint64_t packed = LittleEndian(*header, 15, 4);
    ArcEntry entry{Joined(directories, NameOf(*header)), method == kDirectory, 0, std::nullopt};
    entry.size = method == kOldStored ? packed : LittleEndian(*header, 25, 4);
    at += header->size();
    if (entry.directory) {
      if (directories.size() == kMostLevels) return std::nullopt;
      directories.push_back(NameOf(*header));
      entry.size = 0;
    } else {
      // For a stored member (method 2) at offset 0 with 100 packed bytes, the 29-byte header puts
      // the data at 29 and the next header at 129.
      if ((method == kOldStored || method == kStored) && packed == entry.size) entry.storedAt = at;
      // A size that runs past the file shows at the next mark, which then can't be read.
      at += packed;
    }
    entries.push_back(std::move(entry));
  }
}

}  // namespace host
