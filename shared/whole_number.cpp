/*
 * Reads a number in one pass from left to right, and DelayFromText clamps the result to the range
 * of a pause.
 */
#include "shared/whole_number.h"

namespace {

// Beyond this the value stays as large as it got: still outside every range.
constexpr long kLargest = 0x7fffffffL;
static_assert(sizeof(long) >= 8, "a value past kLargest must still fit");

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<long> ReadWholeNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  // A sign or "$" with no digit after it, such as "-" or "+$", is not a number.
  if (at == text.size()) return std::nullopt;
  long value = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) return std::nullopt;
    // Growth stops once the value passes kLargest, so it cannot overflow: 99999999999 stays at
    // 9999999999. The digits after that are still checked, so a stray letter is refused at any
    // length.
    if (value <= kLargest) value = value * base + digit;
  }
  return negative ? -value : value;
}

std::optional<unsigned> DelayFromText(std::string_view text) {
  constexpr long kLongestPause = 0xffff;
  std::optional<long> value = ReadWholeNumber(text);
  if (!value) return std::nullopt;
  if (*value < 0) return 0u;
  return static_cast<unsigned>(*value > kLongestPause ? kLongestPause : *value);
}
