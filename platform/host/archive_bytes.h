// The bytes of an upload or of a member read into memory, read at any
// offset: the format sniff and the ZIP header checks work on either alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace host {

class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly `size` bytes from `at`, or nothing when they are not all there.
  virtual std::optional<std::string> Read(std::uint64_t at, std::uint64_t size) const = 0;
};

// A file the caller holds open, with its size as the caller looked at it.
struct OpenedFile {
  int fd = -1;
  std::uint64_t size = 0;
};

// A file opened read-only by its host path, or one open already at a
// descriptor that stays open; Size() is 0 when it cannot be read. A file
// whose size is known is read without looking at it again.
class FileBytes final : public ArchiveBytes {
 public:
  explicit FileBytes(const std::string& hostPath);
  explicit FileBytes(int fd) : fd_(fd), owned_(false) {}
  explicit FileBytes(const OpenedFile& file) : fd_(file.fd), owned_(false), size_(file.size) {}
  ~FileBytes() override;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  std::uint64_t Size() const override;
  std::optional<std::string> Read(std::uint64_t at, std::uint64_t size) const override;

 private:
  int fd_;
  bool owned_ = true;
  std::optional<std::uint64_t> size_;
};

// Bytes the caller keeps alive.
class MemoryBytes final : public ArchiveBytes {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::optional<std::string> Read(std::uint64_t at, std::uint64_t size) const override;

 private:
  std::string_view bytes_;
};

// Small pieces of a file read in order (a ZIP's local headers, a TAR's
// header blocks): a window of the file read at once serves many of them,
// and they are looked at where they lie in it.
class WindowedBytes {
 public:
  explicit WindowedBytes(const ArchiveBytes& file) : file_(file), size_(file.Size()) {}
  // Exactly `size` bytes from `at`, valid until the next call.
  std::optional<std::string_view> View(std::uint64_t at, std::uint64_t size) const {
    if (at < start_ || at - start_ + size > window_.size()) {
      std::uint64_t length = std::min(std::max<std::uint64_t>(kWindow, size), size_ > at ? size_ - at : 0);
      std::optional<std::string> window = file_.Read(at, length);
      if (!window) return std::nullopt;
      window_ = std::move(*window);
      start_ = at;
    }
    if (at - start_ + size > window_.size()) return std::nullopt;
    return std::string_view(window_).substr(static_cast<std::size_t>(at - start_), static_cast<std::size_t>(size));
  }

 private:
  static constexpr std::uint64_t kWindow = 256 * 1024;
  const ArchiveBytes& file_;
  std::uint64_t size_;
  mutable std::string window_;
  mutable std::uint64_t start_ = 0;
};

// The little-endian number of `size` bytes at `at` (the caller checked the
// bounds). Inline: the header readers call it for every field.
inline std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace host
