// Turns the bytes a terminal sends into BIOS keys: the escape sequences of
// xterm, tmux/screen and the Linux console for function, cursor and editing
// keys, control characters, and UTF-8 text mapped to code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keyboard.h"

namespace screen {

struct KeyDecoder {
  std::string pending;  // bytes of an unfinished sequence
  bool utf8 = true;     // input bytes above 127 are UTF-8, else code page 437
};

// Decodes as many complete keys as the bytes give; an unfinished sequence
// stays pending for the next call.
std::vector<BiosKey> DecodeKeys(KeyDecoder& decoder, std::string_view bytes);
// True while an unfinished sequence is pending (the front end waits a short
// time for the rest, then flushes).
bool DecoderWaiting(const KeyDecoder& decoder);
// The pending bytes as keys of their own: a lone ESC becomes the ESC key.
std::vector<BiosKey> FlushKeys(KeyDecoder& decoder);

}  // namespace screen
