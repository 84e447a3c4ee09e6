// What a directory tree holds: its entries and the bytes of its files,
// counted without following links and without recursion, whatever its depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/held_dir.h"

namespace host {

struct TreeUsage {
  std::uint64_t entries = 0;  // every entry below the top, of any kind
  std::uint64_t bytes = 0;    // the sizes of the regular files
};

// Counts the tree below `hostDir` (which may itself be a link) with
// dos::WalkTree, stopping as soon as the entries pass `entryCap` or the bytes
// pass `byteCap` (0: no cap). A directory whose owner lacks read, write or
// search gets them, so that an archive's modes cannot hide what it holds
// from the count. Directories that cannot be opened are counted but not
// entered; the count stops at one that moved while it was read. At most
// three descriptors are open at any time. A plain file named `ownFile` at
// the top (the checker's marker) is not counted.
TreeUsage MeasureTree(const std::string& hostDir, std::uint64_t entryCap, std::uint64_t byteCap,
                      std::string_view ownFile = {});
// The same for a directory held open: what lies in it now, whatever path
// leads there.
TreeUsage MeasureTree(const dos::HeldDir& dir, std::uint64_t entryCap, std::uint64_t byteCap,
                      std::string_view ownFile = {});

}  // namespace host
