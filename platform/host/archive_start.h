// Whether an archive begins at a given place further into a file: its
// signature, and then the fields and check values of its first header, as
// an unpacker that searches a file for archives checks them before it opens
// one. A signature alone is not enough: random data and ordinary files hold
// short signatures often.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/host/archive_format.h"

namespace host {

struct ArchiveSignature {
  std::string_view bytes;
  std::size_t at;  // where the signature lies from the archive's start
  ArchiveFormat format;
  // Whether `archive`, the bytes from a candidate's start to as far as they
  // were read, begins an archive of the format.
  bool (*begins)(std::string_view archive);
};

// The signatures looked for inside a file, by the archive's format.
std::span<const ArchiveSignature> InsideSignatures();

// compress or lzma data at a file's very start, which 7z and unar open by
// content there (and only there: their marks are too weak to search a file
// for); None otherwise.
ArchiveFormat StreamAtHead(std::string_view head);

// The farthest a signature lies from its archive's start, and the most
// bytes a check reads past the signature.
inline constexpr std::size_t kFarthestSignature = 0x8001;
inline constexpr std::size_t kLongestStartCheck = 4096;

}  // namespace host
