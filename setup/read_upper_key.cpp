/*
 * Shifts a lower-case key code by the distance from 'a' to 'A'; ReadYesOrNo loops on the result.
 */
#include "setup/read_upper_key.h"

#include "toolkit/screen_primitives.h"

std::uint8_t ReadUpperKey() {
  std::uint8_t key = ReadKeyCode();
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

std::uint8_t ReadYesOrNo() {
  for (;;) {
    std::uint8_t key = ReadUpperKey();
    if (key == 'Y' || key == 'N') return key;
  }
}
