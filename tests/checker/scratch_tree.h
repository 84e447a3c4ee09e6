// Temporary directory trees for the checker's tests, removed afterwards.
#pragma once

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
// Bytes of a given size that differ from block to block.
std::string PatternBytes(std::size_t size, char seed);
