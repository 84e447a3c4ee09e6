#include "checker/unpack_match.h"

#include <limits>
#include <optional>
#include <unordered_map>

#include "checker/archive_inspection.h"
#include "platform/host/screen_text_filter.h"

namespace {

using Positions = std::unordered_multimap<std::string, std::size_t>;

// The unpacked files by the paths a listing's paths are compared with.
Positions ByPath(const std::vector<dos::UnpackedFile>& unpacked) {
  Positions positions;
  positions.reserve(unpacked.size());
  for (std::size_t i = 0; i < unpacked.size(); ++i) {
    if (std::optional<std::string> path = UnpackedPath(unpacked[i].path)) positions.emplace(*path, i);
  }
  return positions;
}

// Stated sizes may be anything; a sum that cannot grow further stays put.
void AddBytes(std::uint64_t& total, std::uint64_t more) {
  total = more > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                   : total + more;
}

// What is left over on either side once the files found by name are taken.
struct Leftover {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  std::string firstPath;  // of the first listed member not found by name
};

// The unpacked file not yet taken under the member's path: one of its size,
// else one of another size (`sizeMatches` false), else none.
struct Found {
  std::optional<std::size_t> at;
  bool sizeMatches = false;
};

Found FindByName(const host::ArchiveMember& member, const Positions& positions, const std::vector<bool>& taken,
                 const std::vector<dos::UnpackedFile>& unpacked) {
  Found found;
  std::optional<std::string> path = UnpackedPath(member.path);
  if (!path) return found;
  auto [from, to] = positions.equal_range(*path);
  for (auto at = from; at != to; ++at) {
    if (taken[at->second]) continue;
    found.at = at->second;
    found.sizeMatches = !member.size || unpacked[at->second].size == *member.size;
    if (found.sizeMatches) break;
  }
  return found;
}

}  // namespace

std::string MissingFromTree(const std::vector<host::ArchiveMember>& listed,
                            const std::vector<dos::UnpackedFile>& unpacked) {
  Positions positions = ByPath(unpacked);
  std::vector<bool> taken(unpacked.size(), false);
  Leftover wanted;
  for (const host::ArchiveMember& member : listed) {
    Found found = FindByName(member, positions, taken, unpacked);
    if (found.at && !found.sizeMatches) {
      return host::ScreenLineText(member.path) + " has " + std::to_string(unpacked[*found.at].size) +
             " bytes instead of " + std::to_string(*member.size);
    }
    if (found.at) {
      taken[*found.at] = true;
      continue;
    }
    if (wanted.files++ == 0) wanted.firstPath = member.path;
    if (member.size) AddBytes(wanted.bytes, *member.size);
  }
  Leftover other;
  for (std::size_t i = 0; i < unpacked.size(); ++i) {
    if (taken[i]) continue;
    ++other.files;
    AddBytes(other.bytes, unpacked[i].size);
  }
  if (other.files < wanted.files) return host::ScreenLineText(wanted.firstPath) + " is missing";
  if (other.bytes < wanted.bytes) return "fewer bytes than listed";
  return "";
}
