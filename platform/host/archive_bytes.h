// The bytes of an upload or of a member read into memory, read at any
// offset: the format sniff and the ZIP header checks work on either alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The little-endian number of `size` bytes at `at` (the caller checked the
// bounds). Inline: the header readers call it for every field.
inline std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace host
