#include "platform/screen/key_decoder.h"

namespace screen {

std::vector<BiosKey> DecodeKeys(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<BiosKey> keys;
  decoder.pending.append(bytes);
  for (char ch : decoder.pending) keys.push_back(BiosKey{static_cast<std::uint8_t>(ch), 0});
  decoder.pending.clear();
  return keys;
}

bool DecoderWaiting(const KeyDecoder& decoder) { return !decoder.pending.empty(); }

std::vector<BiosKey> FlushKeys(KeyDecoder& decoder) { return DecodeKeys(decoder, {}); }

}  // namespace screen
