// Numbers in the host settings that the environment gives: decimal digits
// and an optional unit ("90", "2m", "1G").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace host {

struct SettingUnit {
  std::string_view suffix;  // matched without regard to case; "" for a bare number
  std::uint64_t scale;
};

// The value of text: one or more decimal digits, then one of the units'
// suffixes (a bare number needs a unit with the suffix ""). No sign, blank,
// fraction or second unit. A value too large for 64 bits is the largest
// one. None when the text is no such number.
std::optional<std::uint64_t> SettingNumber(std::string_view text, std::span<const SettingUnit> units);

}  // namespace host
