// What a directory tree holds: its entries and the bytes of its files,
// counted without following links and without recursion, whatever its depth.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct TreeUsage {
  std::uint64_t entries = 0;  // every entry below the top, of any kind
  std::uint64_t bytes = 0;    // the sizes of the regular files
};

// Counts the tree below `hostDir` (which may itself be a link), stopping as soon as the entries pass
// `entryCap` or the bytes pass `byteCap` (0: no cap). Directories that cannot
// be opened, or that moved while they were read, are counted but not
// entered. At most two descriptors are open at any time.
TreeUsage MeasureTree(const std::string& hostDir, std::uint64_t entryCap, std::uint64_t byteCap);

}  // namespace host
