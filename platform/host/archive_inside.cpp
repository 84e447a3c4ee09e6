#include "platform/host/archive_inside.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/archive_start.h"

namespace host {
namespace {

constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;

unsigned PairAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

// The signatures sought by their first two bytes: one look-up per byte of
// the file finds the few places worth comparing, and which signatures to
// compare there.
struct PairTable {
  std::bitset<1 << 16> pairs;  // small enough to stay in the fastest cache
  std::vector<std::uint8_t> bucketOf = std::vector<std::uint8_t>(1 << 16, 0);  // 0: none
  std::vector<std::vector<const ArchiveSignature*>> buckets{1};
};

PairTable PairTableFor(std::span<const ArchiveFormat> sought) {
  PairTable table;
  for (const ArchiveSignature& signature : InsideSignatures()) {
    if (std::find(sought.begin(), sought.end(), signature.format) == sought.end()) continue;
    table.pairs.set(PairAt(signature.bytes, 0));
    std::uint8_t& bucket = table.bucketOf[PairAt(signature.bytes, 0)];
    if (bucket == 0) {
      bucket = static_cast<std::uint8_t>(table.buckets.size());
      table.buckets.emplace_back();
    }
    table.buckets[bucket].push_back(&signature);
  }
  return table;
}

// A candidate at `at` in a window that begins `windowStart` bytes into the
// file.
std::optional<ArchiveInside> ArchiveAt(const std::vector<const ArchiveSignature*>& signatures, std::string_view window,
                                       std::size_t at, std::uint64_t windowStart) {
  for (const ArchiveSignature* signature : signatures) {
    if (window.compare(at, signature->bytes.size(), signature->bytes) != 0) continue;
    if (windowStart + at < signature->at) continue;
    std::size_t start = at - signature->at;
    if (signature->begins(window.substr(start))) return ArchiveInside{signature->format, windowStart + start};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ArchiveInside> FindArchiveInside(const ArchiveBytes& bytes, std::span<const ArchiveFormat> sought,
                                               std::uint64_t from) {
  PairTable table = PairTableFor(sought);
  std::uint64_t size = bytes.Size();
  if (table.buckets.size() == 1) return std::nullopt;
  for (std::uint64_t chunk = from; chunk < size; chunk += kChunk) {
    // Each window reaches back to where an archive whose signature lies in
    // this chunk would begin, and on past the chunk as far as its check reads.
    std::uint64_t windowStart = chunk >= kFarthestSignature ? chunk - kFarthestSignature : 0;
    std::uint64_t to = std::min(size, chunk + kChunk + kLongestStartCheck);
    std::optional<std::string> window = bytes.Read(windowStart, to - windowStart);
    if (!window) return std::nullopt;
    if (chunk == 0) {
      ArchiveFormat stream = StreamAtHead(*window);
      if (std::find(sought.begin(), sought.end(), stream) != sought.end()) return ArchiveInside{stream, 0};
    }
    std::size_t end = static_cast<std::size_t>(std::min(size, chunk + kChunk) - windowStart);
    if (end == window->size()) --end;  // the last byte starts no pair
    for (std::size_t at = static_cast<std::size_t>(chunk - windowStart); at < end; ++at) {
      unsigned pair = PairAt(*window, at);
      if (!table.pairs[pair]) continue;
      std::optional<ArchiveInside> found = ArchiveAt(table.buckets[table.bucketOf[pair]], *window, at, windowStart);
      if (found && found->offset >= from) return found;
    }
  }
  return std::nullopt;
}

}  // namespace host
