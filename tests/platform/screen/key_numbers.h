// Keys as one number each, for the key tests' tables: a key's character,
// or for an extended key (character 0) its scan code with bit 7 set.
#pragma once

#include "platform/screen/keyboard.h"

inline int CodeOf(screen::BiosKey key) { return key.charCode == 0 ? (key.scanCode | 0x80) : key.charCode; }

// The extended keys the tests name, by their scan codes.
inline constexpr int kF1 = 0x3B | 0x80;
inline constexpr int kF4 = 0x3E | 0x80;
inline constexpr int kF5 = 0x3F | 0x80;
inline constexpr int kF6 = 0x40 | 0x80;
inline constexpr int kF9 = 0x43 | 0x80;
inline constexpr int kF10 = 0x44 | 0x80;
inline constexpr int kHome = 0x47 | 0x80;
inline constexpr int kUp = 0x48 | 0x80;
inline constexpr int kPgUp = 0x49 | 0x80;
inline constexpr int kLeft = 0x4B | 0x80;
inline constexpr int kRight = 0x4D | 0x80;
inline constexpr int kEnd = 0x4F | 0x80;
inline constexpr int kDown = 0x50 | 0x80;
inline constexpr int kPgDn = 0x51 | 0x80;
inline constexpr int kIns = 0x52 | 0x80;
inline constexpr int kDel = 0x53 | 0x80;
inline constexpr int kF12 = 0x86;  // its scan code, with bit 7 set already
// And the control characters.
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
