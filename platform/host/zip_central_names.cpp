#include "platform/host/zip_central_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint16_t kUnicodePathTag = 0x7075;
constexpr std::uint64_t kMadeOnUnix = 3;
constexpr std::uint64_t kUnixTypeMask = 0170000;
constexpr std::uint64_t kUnixSymbolicLink = 0120000;
constexpr std::uint64_t kSizeInZip64Field = 0xFFFFFFFF;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntryFixedSize = 46;
constexpr std::size_t kLongestComment = 0xFFFF;
// Larger central directories are not read: their member count is far past
// any sensible entry limit.
constexpr std::uint64_t kLargestDirectory = 64ULL << 20;

std::uint64_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::uint64_t Size() const {
    struct stat st {};
    return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  std::optional<std::string> Read(std::uint64_t at, std::uint64_t size) const {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t got = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
      if (got <= 0) return std::nullopt;
      done += static_cast<std::size_t>(got);
    }
    return bytes;
  }

 private:
  int fd_;
};

struct Directory {
  std::uint64_t start = 0, size = 0, entries = 0;
};

// The ZIP64 end record that a locator just before the end record points
// at, if there is one; the directory then ends where that record begins.
std::optional<Directory> Zip64Directory(const File& file, std::uint64_t endAt) {
  if (endAt < kLocatorSize) return std::nullopt;
  std::optional<std::string> locator = file.Read(endAt - kLocatorSize, kLocatorSize);
  if (!locator || Little(*locator, 0, 4) != kZip64LocatorSignature) return std::nullopt;
  std::uint64_t recordAt = Little(*locator, 8, 8);
  std::optional<std::string> record = file.Read(recordAt, kZip64EndSize);
  if (!record || Little(*record, 0, 4) != kZip64EndSignature) return std::nullopt;
  Directory dir{0, Little(*record, 40, 8), Little(*record, 32, 8)};
  if (dir.size > recordAt) return std::nullopt;
  dir.start = recordAt - dir.size;
  return dir;
}

// The directory ends where the end record (or the ZIP64 one) begins, which
// also finds it behind a self-extractor's code. The last end signature in
// the file's tail counts.
std::optional<Directory> FindDirectory(const File& file) {
  std::uint64_t size = file.Size();
  if (size < kEndRecordSize) return std::nullopt;
  std::uint64_t tailSize = std::min<std::uint64_t>(size, kEndRecordSize + kLongestComment);
  std::optional<std::string> tail = file.Read(size - tailSize, tailSize);
  if (!tail) return std::nullopt;
  for (std::size_t at = tail->size() - kEndRecordSize + 1; at-- > 0;) {
    if (Little(*tail, at, 4) != kEndSignature) continue;
    std::uint64_t endAt = size - tailSize + at;
    if (std::optional<Directory> zip64 = Zip64Directory(file, endAt)) return zip64;
    Directory dir{0, Little(*tail, at + 12, 4), Little(*tail, at + 10, 2)};
    if (dir.size > endAt) return std::nullopt;
    dir.start = endAt - dir.size;
    return dir;
  }
  return std::nullopt;
}

// The Info-ZIP Unicode path in an entry's extra field, if any.
std::optional<std::string> UnicodePath(const std::string& extra) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    std::size_t size = static_cast<std::size_t>(Little(extra, at + 2, 2));
    if (at + 4 + size > extra.size()) break;
    if (Little(extra, at, 2) == kUnicodePathTag && size >= 5 && extra[at + 4] == 1) {
      return extra.substr(at + 9, size - 5);
    }
    at += 4 + size;
  }
  return std::nullopt;
}

bool IsSymbolicLink(const std::string& entry, std::size_t at) {
  return Little(entry, at + 5, 1) == kMadeOnUnix &&
         ((Little(entry, at + 38, 4) >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
}

}  // namespace

std::optional<std::vector<ZipCentralEntry>> ZipCentralEntries(const std::string& hostPath) {
  File file(hostPath);
  std::optional<Directory> dir = FindDirectory(file);
  if (!dir || dir->size > kLargestDirectory) return std::nullopt;
  std::optional<std::string> bytes = file.Read(dir->start, dir->size);
  if (!bytes) return std::nullopt;
  std::vector<ZipCentralEntry> entries;
  std::size_t at = 0;
  while (at + kEntryFixedSize <= bytes->size() && Little(*bytes, at, 4) == kEntrySignature) {
    std::size_t nameSize = static_cast<std::size_t>(Little(*bytes, at + 28, 2));
    std::size_t extraSize = static_cast<std::size_t>(Little(*bytes, at + 30, 2));
    std::size_t commentSize = static_cast<std::size_t>(Little(*bytes, at + 32, 2));
    std::size_t next = at + kEntryFixedSize + nameSize + extraSize + commentSize;
    if (next > bytes->size()) return std::nullopt;
    std::optional<std::string> unicode = UnicodePath(bytes->substr(at + kEntryFixedSize + nameSize, extraSize));
    ZipCentralEntry entry;
    entry.name = unicode ? *unicode : bytes->substr(at + kEntryFixedSize, nameSize);
    entry.symbolicLink = IsSymbolicLink(*bytes, at);
    std::uint64_t size = Little(*bytes, at + 24, 4);
    if (size != kSizeInZip64Field) entry.size = size;
    entries.push_back(std::move(entry));
    at = next;
  }
  if (entries.size() != dir->entries) return std::nullopt;
  return entries;
}

}  // namespace host
