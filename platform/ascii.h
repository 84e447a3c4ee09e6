// Letter tests and case changes for the letters a to z and A to Z only.
// Code page 437 letters of 128 and above are no letters here: DOS names and
// the operator's keys change case in the ASCII range alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr bool IsLowerAscii(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsUpperAscii(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLetter(unsigned char c) { return IsLowerAscii(c) || IsUpperAscii(c); }

constexpr std::uint8_t UpperAscii(std::uint8_t c) {
  return IsLowerAscii(c) ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
constexpr char UpperAscii(char c) {
  return static_cast<char>(UpperAscii(static_cast<std::uint8_t>(c)));
}
constexpr char LowerAscii(char c) { return IsUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// A copy in which only the letters a to z become capitals; every other
// character, code page 437 letters of 128 and above included, stays. The
// programs' one upper-casing of a text, for the DOS names below them too.
inline std::string UpperStr(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}
