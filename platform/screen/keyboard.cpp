/*
 * Holds decoded keys first in, first out; a read or a check that finds none presents the screen
 * and has the active front end poll for more.
 */
#include "platform/screen/keyboard.h"

#include <deque>

#include "platform/screen/front_end.h"

namespace screen {
namespace {

std::deque<BiosKey> queue;

}  // namespace

void QueueKey(BiosKey key) { queue.push_back(key); }
void ClearKeyQueue() { queue.clear(); }
bool KeysQueued() { return !queue.empty(); }

std::optional<BiosKey> TakeQueuedKey() {
  if (queue.empty()) return std::nullopt;
  BiosKey key = queue.front();
  queue.pop_front();
  return key;
}

BiosKey ReadBiosKey() {
  // The loop falls through only with a key queued, so the optional dereferenced after it holds
  // one.
  while (queue.empty()) {
    FrontEnd* frontEnd = ActiveFrontEnd();
    if (frontEnd == nullptr) return BiosKey{0x1B, 0x01};
    frontEnd->Present();
    frontEnd->PollKeys(true);
  }
  return *TakeQueuedKey();
}

bool BiosKeyWaiting() {
  if (queue.empty()) {
    if (FrontEnd* frontEnd = ActiveFrontEnd()) {
      frontEnd->Present();
      frontEnd->PollKeys(false);
    }
  }
  return !queue.empty();
}

}  // namespace screen
