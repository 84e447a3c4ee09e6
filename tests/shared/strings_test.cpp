/*
 * Checks that UpperStr changes a to z alone and keeps other bytes, embedded zeros and codes from
 * 128 up included.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared/strings.h"

namespace {

TEST(UpperStr, OnlyTheLettersAToZChange) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The a\0b strings give their length, as a plain literal would end at the zero byte.
  const Case cases[] = {
      {"c:\\bbs\\temp", "C:\\BBS\\TEMP"},
      {"", ""},
      {"0123456789\\:;.,-_ ", "0123456789\\:;.,-_ "},
      {"MiXeD cAsE", "MIXED CASE"},
      {"az AZ `{@[", "AZ AZ `{@["},
      {"caf\x82 \x81" "ber \xe1", "CAF\x82 \x81" "BER \xe1"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperStr(c.in), c.out) << c.in;
  std::string all;
  for (int code = 128; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(UpperStr(all), all) << "code page 437 letters stay as they are";
  EXPECT_EQ(UpperStr(std::string(255, 'q')), std::string(255, 'Q'));
}

}  // namespace
