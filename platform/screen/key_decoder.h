// Turns the bytes a terminal sends into BIOS keys: the escape sequences of
// xterm, tmux/screen and the Linux console for function, cursor and editing
// keys, control characters, and UTF-8 text mapped to code page 437.
//
// Only well-formed UTF-8 is taken: an overlong form, a surrogate, a code
// above U+10FFFF or a stray continuation byte is refused, one refused
// character for each maximal subpart of the ill-formed bytes (the same
// split that a U+FFFD replacement makes), so that E0 80 80 is three. A
// refused character is never a key; the front end rings the bell for it.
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
  // Characters refused since the front end last took the count: ill-formed
  // UTF-8, and well-formed characters that have no cell in code page 437.
  std::size_t refused = 0;
};

// Decodes as many complete keys as the bytes give; an unfinished sequence
// stays pending for the next call.
std::vector<BiosKey> DecodeKeys(KeyDecoder& decoder, std::string_view bytes);
// True while an unfinished sequence is pending (the front end waits a short
// time for the rest, then flushes).
bool DecoderWaiting(const KeyDecoder& decoder);
// The pending bytes as keys of their own: a lone ESC becomes the ESC key,
// and a character cut off is refused.
std::vector<BiosKey> FlushKeys(KeyDecoder& decoder);
// The refused count, set back to 0.
std::size_t TakeRefused(KeyDecoder& decoder);

}  // namespace screen
