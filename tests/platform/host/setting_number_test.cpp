/*
 * Checks how a setting's text becomes a 64-bit number: decimal digits and at most one unit from
 * the caller's table, multiplied out, or nothing for other text.
 */
#include "platform/host/setting_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
// The empty suffix is the entry that admits a bare number.
constexpr host::SettingUnit kSizes[] = {{"", 1}, {"K", 1024}, {"M", 1024 * 1024}, {"G", 1024 * 1024 * 1024}};
constexpr host::SettingUnit kSuffixRequired[] = {{"s", 1}};

TEST(SettingNumber, DigitsAndOneKnownUnitOrNothing) {
  struct Case {
    const char* text;
    // Too large is capped, not refused: 18446744073709551616 is one past kLargest, while
    // 99999999999G has digits that fit but a product, about 1.07e20, that does not.
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"10000", 10000},
      {"1K", 1024},
      {"1k", 1024},
      {"3M", 3 * 1024 * 1024},
      {"1G", 1024 * 1024 * 1024},
      {"18446744073709551615", kLargest},
      {"18446744073709551616", kLargest},
      {"99999999999G", kLargest},
      {"", std::nullopt},
      {"K", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1.5G", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1 K", std::nullopt},
      {"1KB", std::nullopt},
      {"1T", std::nullopt},
      {"0x10", std::nullopt},
  };
  // The quotes make a blank at either end visible in a failure.
  for (const auto& c : cases) EXPECT_EQ(host::SettingNumber(c.text, kSizes), c.value) << '"' << c.text << '"';
}

TEST(SettingNumber, ABareNumberNeedsAUnitWithoutSuffix) {
  EXPECT_EQ(host::SettingNumber("5", kSuffixRequired), std::nullopt);
  // The table holds a small s, so case is ignored this way round too.
  EXPECT_EQ(host::SettingNumber("5S", kSuffixRequired), 5U);
}

}  // namespace
