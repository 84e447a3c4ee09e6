/*
 * Translates between drive letters and host directories by way of one cached map. Each query goes
 * through CurrentMap, which scans the environment, compares the values with those last seen and
 * rebuilds the roots only on a difference.
 */
#include "platform/dos/drive_map.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace dos {

namespace {

constexpr int kDrives = 26;

struct DriveMap {
  std::array<std::string, kDrives> values;  // the environment as last seen
  std::array<std::string, kDrives> roots;
  bool loaded = false;
};

// Roots are stored with links resolved and without a trailing slash, as RootHolds needs. A path
// that realpath cannot resolve is kept as written.
std::string CanonicalRoot(const std::string& value) {
  if (value.empty() || value[0] != '/') return {};
  char buffer[PATH_MAX];
  std::string root = realpath(value.c_str(), buffer) != nullptr ? std::string(buffer) : value;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

using DriveValues = std::array<std::string_view, kDrives>;

// The drive variables in one pass over the environment; like getenv, the
// first definition of a name counts.
DriveValues EnvironmentValues() {
  constexpr std::string_view kPrefix = "MERVO_DRIVE_";
  DriveValues values;
  std::array<bool, kDrives> seen{};
  if (environ == nullptr) return values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (**entry != kPrefix[0] || std::strncmp(*entry, kPrefix.data(), kPrefix.size()) != 0) continue;
    std::string_view text = *entry;
    // Exactly one character may stand between prefix and '='. In "MERVO_DRIVE_C=/x" the letter is
    // at index 12, '=' at 13 and the value starts at 14.
    if (text.size() < kPrefix.size() + 2 || text[kPrefix.size() + 1] != '=') continue;
    int drive = text[kPrefix.size()] - 'A';
    if (drive < 0 || drive >= kDrives || seen[drive]) continue;
    seen[drive] = true;
    // The view points into the environment itself, so CurrentMap copies it before keeping it.
    values[drive] = text.substr(kPrefix.size() + 2);
  }
  return values;
}

bool SameValues(const DriveMap& map, const DriveValues& values) {
  for (int drive = 0; drive < kDrives; ++drive) {
    if (map.values[drive] != values[drive]) return false;
  }
  return true;
}

const DriveMap& CurrentMap() {
  static DriveMap map;
  DriveValues values = EnvironmentValues();
  if (map.loaded && SameValues(map, values)) return map;
  map.loaded = true;
  bool anySet = false;
  for (int drive = 0; drive < kDrives; ++drive) {
    map.values[drive] = std::string(values[drive]);
    anySet = anySet || !values[drive].empty();
    map.roots[drive] = CanonicalRoot(map.values[drive]);
  }
  // The value of C stays empty here, which is how DriveMapped tells this fallback from a real
  // mapping. A relative path in some variable still counts as set and rules the fallback out.
  if (!anySet) map.roots['C' - 'A'].assign(1, '/');
  return map;
}

bool RootHolds(const std::string& root, const std::string& hostPath) {
  if (root == "/") return true;
  // The character after the root must be a slash: "/srv/c" holds "/srv/c/x" but not "/srv/cd".
  return hostPath.starts_with(root) && (hostPath.size() == root.size() || hostPath[root.size()] == '/');
}

}  // namespace

std::string DriveRoot(char letter) {
  int drive = UpperAscii(letter) - 'A';
  if (drive < 0 || drive >= kDrives) return {};
  return CurrentMap().roots[drive];
}

bool DriveMapped(char letter) {
  int drive = UpperAscii(letter) - 'A';
  return drive >= 0 && drive < kDrives && !CurrentMap().roots[drive].empty() && !CurrentMap().values[drive].empty();
}

char DriveOfHostPath(const std::string& hostPath) {
  const DriveMap& map = CurrentMap();
  char best = 0;
  std::size_t bestDepth = 0;
  for (int drive = 0; drive < kDrives; ++drive) {
    const std::string& root = map.roots[drive];
    if (root.empty() || !RootHolds(root, hostPath)) continue;
    // With C at "/srv" and D at "/srv/d", the path "/srv/d/x" first picks C with length 4, then D
    // with 6. The strict comparison lets the earlier letter win a tie.
    if (best == 0 || root.size() > bestDepth) {
      best = static_cast<char>('A' + drive);
      bestDepth = root.size();
    }
  }
  return best;
}

}  // namespace dos
