// Bytes as lower-case hexadecimal digits, two per byte: for digests and
// for names that are no valid text.
#pragma once

#include <string>
#include <string_view>

inline std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}
