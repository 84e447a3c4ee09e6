/*
 * Passes a bell unless one sounded under 100 ms ago; refusals don't extend the wait.
 */
#include "platform/screen/bell_limit.h"

namespace screen {

bool BellDue(BellLimit& limit, std::chrono::milliseconds now) {
  if (limit.rung && now - limit.last < kBellInterval) return false;
  limit.rung = true;
  limit.last = now;
  return true;
}

}  // namespace screen
