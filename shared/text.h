// Texts of the system: length-prefixed strings of code page 437 characters.
//
// Inside records a text of maximum N occupies N + 1 bytes (length byte, then
// N character bytes of which only the first `length` count). Working texts are
// std::string, never longer than kMaxText: every concatenation is cut there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxText = 255;

template <std::size_t N>
struct FixedText {
  std::uint8_t length;
  char chars[N];
};
static_assert(sizeof(FixedText<3>) == 4 && sizeof(FixedText<255>) == 256);

// The text a field holds. A length byte above the field's maximum (a file
// not written by us) is read as the maximum, so no reader leaves the field.
template <std::size_t N>
std::string TextOf(const FixedText<N>& field) {
  std::size_t length = field.length > N ? N : field.length;
  return std::string(field.chars, length);
}

// Stores a value cut to the field's maximum; only the length byte and the
// used characters are written.
template <std::size_t N>
void StoreText(FixedText<N>& field, std::string_view value) {
  std::size_t length = value.size() > N ? N : value.size();
  field.length = static_cast<std::uint8_t>(length);
  if (length > 0) std::memcpy(field.chars, value.data(), length);
}

// A text cut to the system's maximum of 255 characters.
inline std::string CutText(std::string_view value) {
  return std::string(value.substr(0, kMaxText));
}

// Concatenation of texts, cut at 255 characters.
inline std::string JoinText(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) {
    if (joined.size() >= kMaxText) break;
    joined.append(part.substr(0, kMaxText - joined.size()));
  }
  return joined;
}
