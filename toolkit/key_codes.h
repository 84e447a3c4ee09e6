// The key codes that ReadKeyCode returns: an ordinary key as its character
// code, an extended key as its scan code + 128, and any character outside
// ASCII as 7Fh.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;
inline constexpr std::uint8_t kKeySpace = 32;
inline constexpr std::uint8_t kKeyNotAscii = 127;
inline constexpr std::uint8_t kKeyF1 = 187;
inline constexpr std::uint8_t kKeyF2 = 188;
inline constexpr std::uint8_t kKeyF3 = 189;
inline constexpr std::uint8_t kKeyF4 = 190;
inline constexpr std::uint8_t kKeyF5 = 191;
inline constexpr std::uint8_t kKeyF6 = 192;
inline constexpr std::uint8_t kKeyF7 = 193;
inline constexpr std::uint8_t kKeyF8 = 194;
inline constexpr std::uint8_t kKeyF9 = 195;
inline constexpr std::uint8_t kKeyF10 = 196;
inline constexpr std::uint8_t kKeyHome = 199;
inline constexpr std::uint8_t kKeyUp = 200;
inline constexpr std::uint8_t kKeyPgUp = 201;
inline constexpr std::uint8_t kKeyLeft = 203;
inline constexpr std::uint8_t kKeyRight = 205;
inline constexpr std::uint8_t kKeyEnd = 207;
inline constexpr std::uint8_t kKeyDown = 208;
inline constexpr std::uint8_t kKeyPgDn = 209;
inline constexpr std::uint8_t kKeyIns = 210;
inline constexpr std::uint8_t kKeyDel = 211;
