// Waits for a key and gives its code with the letters a to z in upper case.
#pragma once

#include <cstdint>

std::uint8_t ReadUpperKey();

// Waits for "Y" or "N" in either case, ignoring every other key.
std::uint8_t ReadYesOrNo();
