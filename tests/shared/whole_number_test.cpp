/*
 * Checks how setup text becomes a number: ReadWholeNumber gives a value or nothing, and
 * DelayFromText holds such a value to 0 to 65535.
 */
#include "shared/whole_number.h"

#include <gtest/gtest.h>

// Leading blanks are skipped, $ starts a hex number and a sign goes before it, so -$10 is -16.
TEST(WholeNumber, ReadsDecimalHexAndSigns) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {{"1000", 1000}, {"   1000", 1000}, {"0", 0},     {"-1", -1},   {"+2", 2},
               {"$FF", 255},   {"$ff", 255},      {"-$10", -16}, {"007", 7}, {"65535", 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWholeNumber(c.text), std::optional<long>(c.value)) << c.text;
  }
}

// A trailing blank is refused though leading ones are not, and too many digits do not hide a bad
// last character.
TEST(WholeNumber, RefusesAnythingElse) {
  for (const char* text : {"", " ", "1000 ", "1 sec", "X", "1X", "$", "-", "$G", "1.5", "99999999999X"}) {
    EXPECT_EQ(ReadWholeNumber(text), std::nullopt) << '"' << text << '"';
  }
}

// 4294967297 is 2^32 + 1, so cut to 32 bits it would pass for 1.
TEST(WholeNumber, HugeNumbersStayOutsideEveryRange) {
  for (const char* text : {"99999999999", "4294967297", "$FFFFFFFFFFFF", "-99999999999"}) {
    std::optional<long> value = ReadWholeNumber(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_TRUE(*value > 0xffff || *value < 0) << text;
  }
}

// A delay the setup screen let through is a pause, held to what the checker
// can wait: out of range is the nearest end, not a stopped run.
TEST(DelayFromText, WholeNumbersArePausesFromNoneToTheLongest) {
  struct Case {
    const char* text;
    unsigned pause;
  } cases[] = {{"1000", 1000}, {"  1000", 1000}, {"0", 0}, {"$FFFF", 65535},
               {"99999", 65535}, {"-1", 0}, {"-9999", 0}};
  for (const Case& c : cases) EXPECT_EQ(DelayFromText(c.text), std::optional<unsigned>(c.pause)) << c.text;
  for (const char* text : {"", "1000 ", "1 sec"}) EXPECT_EQ(DelayFromText(text), std::nullopt) << text;
}
