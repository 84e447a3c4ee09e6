// Code page 437: the Unicode character of every byte, and back.
#pragma once

#include <cstdint>
#include <optional>

namespace screen {

char32_t UnicodeOf(std::uint8_t cp437);
std::optional<std::uint8_t> Cp437Of(char32_t unicode);
// A plain ASCII stand-in for terminals that cannot show the character:
// + - | for frames, # for blocks and shades, ^ v < > for triangles and arrows.
char AsciiFallbackOf(std::uint8_t cp437);

}  // namespace screen
