// A hash table of entry numbers whose keys live with the entries (open
// addressing, linear probing): four bytes a cell, so that a directory of
// many thousand names stays small. The owner hashes and compares the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace dos {

class SlotTable {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  using HashOfSlot = std::function<std::uint64_t(std::uint32_t)>;

  // Calls visit(slot) for every slot whose key may hash to `hash`, until
  // visit returns true.
  template <class Visit>
  void Probe(std::uint64_t hash, Visit visit) const {
    if (cells_.empty()) return;
    for (std::size_t at = Home(hash);; at = Next(at)) {
      std::uint32_t slot = cells_[at];
      if (slot == kEmpty) return;
      if (slot != kRemoved && visit(slot)) return;
    }
  }

  void Insert(std::uint64_t hash, std::uint32_t slot, const HashOfSlot& hashOf);
  void Erase(std::uint64_t hash, std::uint32_t slot);

 private:
  static constexpr std::uint32_t kEmpty = kNone;
  static constexpr std::uint32_t kRemoved = 0xFFFFFFFE;

  std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (cells_.size() - 1); }
  std::size_t Next(std::size_t at) const { return (at + 1) & (cells_.size() - 1); }
  void Rebuild(std::size_t capacity, const HashOfSlot& hashOf);

  std::vector<std::uint32_t> cells_;
  std::size_t used_ = 0;  // cells holding a slot or a removal mark
  std::size_t live_ = 0;
};

}  // namespace dos
