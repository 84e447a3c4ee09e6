// Temporary directory trees for the checker's tests, removed afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ScratchTree {
  std::string root;  // host path, no trailing slash
};

ScratchTree MakeScratchTree();
void RemoveScratchTree(const ScratchTree& tree);

void MakeDirs(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);
bool HostExists(const std::string& hostPath);
void MakeReadOnly(const std::string& hostPath);
// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& hostPath);
// Every entry under a directory: its relative path, and its type, mode,
// size, modification time and (for files) content, so that two snapshots
// differ when anything in the tree was made, removed, changed or touched.
std::map<std::string, std::string> SnapshotTree(const std::string& hostPath);
// Bytes of a given size that differ from block to block.
std::string PatternBytes(std::size_t size, char seed);
