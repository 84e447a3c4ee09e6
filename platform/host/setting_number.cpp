/*
 * Reads decimal digits and a unit, and returns the scaled number, held at the largest 64-bit value
 * instead of wrapping. The text after the digits must equal one suffix as a whole; the first unit
 * that matches decides. With a unit "m" of scale 60, "2m" gives 120.
 */
#include "platform/host/setting_number.h"

#include <charconv>
#include <limits>

#include "platform/ascii.h"

namespace host {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> SettingNumber(std::string_view text, std::span<const SettingUnit> units) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  std::string_view suffix = text.substr(digits);
  for (const SettingUnit& unit : units) {
    if (!SameWithoutCase(suffix, unit.suffix)) continue;
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + digits, number);
    if (error == std::errc::result_out_of_range) return kLargest;
    // Dividing tests for overflow without causing it: at scale 3600, numbers above
    // 5124095576030431 give kLargest.
    if (unit.scale != 0 && number > kLargest / unit.scale) return kLargest;
    return number * unit.scale;
  }
  return std::nullopt;
}

}  // namespace host
