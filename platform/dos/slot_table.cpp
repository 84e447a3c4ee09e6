/*
 * Keeps the cells sparse enough that a probe run meets an empty cell, which is what ends the loops
 * here and in Probe. Capacities stay powers of two, as the index masks need.
 */
#include "platform/dos/slot_table.h"

namespace dos {

namespace {

constexpr std::size_t kSmallest = 16;

}  // namespace

// At most three quarters of the cells in use, removal marks included.
void SlotTable::Insert(std::uint64_t hash, std::uint32_t slot, const HashOfSlot& hashOf) {
  if ((used_ + 1) * 4 > cells_.size() * 3) {
    // The new size depends on live_ alone: of 16 cells with 12 used, 7 live ones stay at 16 and
    // only shed the removal marks, while 12 live ones go to 32.
    std::size_t capacity = cells_.empty() ? kSmallest : cells_.size();
    while ((live_ + 1) * 2 > capacity) capacity *= 2;
    Rebuild(capacity, hashOf);
  }
  std::size_t at = Home(hash);
  while (cells_[at] != kEmpty && cells_[at] != kRemoved) at = Next(at);
  if (cells_[at] == kEmpty) ++used_;
  cells_[at] = slot;
  ++live_;
}

void SlotTable::Erase(std::uint64_t hash, std::uint32_t slot) {
  if (cells_.empty()) return;
  for (std::size_t at = Home(hash); cells_[at] != kEmpty; at = Next(at)) {
    if (cells_[at] != slot) continue;
    // An empty cell here would cut off slots further along the same probe run.
    cells_[at] = kRemoved;
    --live_;
    return;
  }
}

void SlotTable::Rebuild(std::size_t capacity, const HashOfSlot& hashOf) {
  std::vector<std::uint32_t> old = std::move(cells_);
  cells_.assign(capacity, kEmpty);
  used_ = 0;
  live_ = 0;
  for (std::uint32_t slot : old) {
    if (slot == kEmpty || slot == kRemoved) continue;
    std::size_t at = Home(hashOf(slot));
    while (cells_[at] != kEmpty) at = Next(at);
    cells_[at] = slot;
    ++used_;
    ++live_;
  }
}

}  // namespace dos
