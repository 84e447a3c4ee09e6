/*
 * Gives tests a private directory on the host and the plain file operations to fill it and look at
 * it afterwards. A test makes the tree first, passes host paths under its root to the other
 * functions, and removes the tree at the end. The functions share no state beyond the file system
 * itself.
 */
#include "tests/checker/scratch_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/scratch_dir.h"

ScratchTree MakeScratchTree() {
  std::string root = MakeScratchDirectory();
  if (root.empty()) throw std::runtime_error("mkdtemp failed");
  return {root};
}

void RemoveScratchTree(const ScratchTree& tree) { RemoveScratchDirectory(tree.root); }

void MakeDirs(const std::string& hostPath) { std::filesystem::create_directories(hostPath); }

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool HostExists(const std::string& hostPath) {
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
  // existing.
  return lstat(hostPath.c_str(), &info) == 0;
}

void MakeReadOnly(const std::string& hostPath) { chmod(hostPath.c_str(), 0444); }

std::vector<std::string> ListDir(const std::string& hostPath) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostPath.c_str());
  // A directory that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string PatternBytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  // i / 20000 shifts the pattern by one every 20000 bytes: offset 20000 adds 194 to the seed,
  // where i * 7 alone would add 193.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + (i * 7 + i / 20000) % 251);
  return bytes;
}

std::map<std::string, std::string> SnapshotTree(const std::string& hostPath) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(hostPath)) {
    struct stat info {};
    // Unlike stat, this records a symbolic link itself, not its target.
    lstat(entry.path().c_str(), &info);
    std::ostringstream state;
    state << std::oct << info.st_mode << std::dec << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
          << info.st_mtim.tv_nsec;
    if (S_ISREG(info.st_mode)) state << ' ' << ReadHostFile(entry.path().string());
    entries[std::filesystem::relative(entry.path(), hostPath).string()] = state.str();
  }
  return entries;
}
