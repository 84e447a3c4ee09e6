// The BIOS keyboard: a queue of keys, each a character code and a scan code
// (character code 0 for an extended key). The front end fills it from the
// terminal or from a test's script.
#pragma once

#include <cstdint>
#include <optional>

namespace screen {

struct BiosKey {
  std::uint8_t charCode;
  std::uint8_t scanCode;
  bool operator==(const BiosKey&) const = default;
};

// Keyboard service 00h: waits for a key and removes it. Without a front end
// there is no keyboard, and every read gives ESC.
BiosKey ReadBiosKey();
// Keyboard service 01h: true when a key waits, without removing it.
bool BiosKeyWaiting();

// For front ends: append a decoded key; drop every waiting key.
void QueueKey(BiosKey key);
void ClearKeyQueue();
bool KeysQueued();
std::optional<BiosKey> TakeQueuedKey();

}  // namespace screen
