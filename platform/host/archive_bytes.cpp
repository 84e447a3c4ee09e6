/*
 * Hands out byte ranges of a file or of memory, each whole or not at all. A file that could not be
 * opened acts as an empty one whose reads all fail.
 */
#include "platform/host/archive_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

FileBytes::FileBytes(const std::string& hostPath) : fd_(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC)) {}

FileBytes::~FileBytes() {
  if (owned_ && fd_ >= 0) close(fd_);
}

std::uint64_t FileBytes::Size() const {
  if (size_) return fd_ >= 0 ? *size_ : 0;
  struct stat st {};
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::optional<std::string> FileBytes::Read(std::uint64_t at, std::uint64_t size) const {
  std::uint64_t fileSize = Size();
  // The size is compared first so that the subtraction can't wrap: in a file of 10 bytes, a read
  // of 4 may start at 6 at most.
  if (fd_ < 0 || size > fileSize || at > fileSize - size) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    // Zero means the file ends before the size counted on.
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::optional<std::string> MemoryBytes::Read(std::uint64_t at, std::uint64_t size) const {
  if (size > bytes_.size() || at > bytes_.size() - size) return std::nullopt;
  return std::string(bytes_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size)));
}

}  // namespace host
