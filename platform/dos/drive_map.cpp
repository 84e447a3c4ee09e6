#include "platform/dos/drive_map.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <array>

namespace dos {

namespace {

constexpr int kDrives = 26;

struct DriveMap {
  std::array<std::string, kDrives> values;  // the environment as last seen
  std::array<std::string, kDrives> roots;
  bool loaded = false;
};

std::string CanonicalRoot(const std::string& value) {
  if (value.empty() || value[0] != '/') return {};
  char buffer[PATH_MAX];
  std::string root = realpath(value.c_str(), buffer) != nullptr ? std::string(buffer) : value;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::array<std::string, kDrives> EnvironmentValues() {
  std::array<std::string, kDrives> values;
  for (int drive = 0; drive < kDrives; ++drive) {
    std::string name = "MERVO_DRIVE_";
    name += static_cast<char>('A' + drive);
    const char* value = std::getenv(name.c_str());
    if (value != nullptr) values[drive] = value;
  }
  return values;
}

const DriveMap& CurrentMap() {
  static DriveMap map;
  std::array<std::string, kDrives> values = EnvironmentValues();
  if (map.loaded && values == map.values) return map;
  map.values = values;
  map.loaded = true;
  bool anySet = false;
  for (int drive = 0; drive < kDrives; ++drive) {
    anySet = anySet || !values[drive].empty();
    map.roots[drive] = CanonicalRoot(values[drive]);
  }
  if (!anySet) map.roots['C' - 'A'] = "/";
  return map;
}

bool RootHolds(const std::string& root, const std::string& hostPath) {
  if (root == "/") return true;
  return hostPath.starts_with(root) && (hostPath.size() == root.size() || hostPath[root.size()] == '/');
}

}  // namespace

std::string DriveRoot(char letter) {
  int drive = (letter >= 'a' && letter <= 'z') ? letter - 'a' : letter - 'A';
  if (drive < 0 || drive >= kDrives) return {};
  return CurrentMap().roots[drive];
}

char DriveOfHostPath(const std::string& hostPath) {
  const DriveMap& map = CurrentMap();
  char best = 0;
  std::size_t bestDepth = 0;
  for (int drive = 0; drive < kDrives; ++drive) {
    const std::string& root = map.roots[drive];
    if (root.empty() || !RootHolds(root, hostPath)) continue;
    if (best == 0 || root.size() > bestDepth) {
      best = static_cast<char>('A' + drive);
      bestDepth = root.size();
    }
  }
  return best;
}

}  // namespace dos
