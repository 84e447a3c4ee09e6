// The bell sounds at most once in 100 ms: a paste into a full field or a
// held key would otherwise ring it hundreds of times in a row.
#pragma once

#include <chrono>

namespace screen {

struct BellLimit {
  bool rung = false;
  std::chrono::milliseconds last{0};
};

inline constexpr std::chrono::milliseconds kBellInterval{100};

// True when a bell asked for at now (on any steady clock) should sound.
bool BellDue(BellLimit& limit, std::chrono::milliseconds now);

}  // namespace screen
