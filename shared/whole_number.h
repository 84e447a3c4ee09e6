// The number syntax of the command line and of DelayText: leading blanks,
// an optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing after them.
#pragma once

#include <optional>
#include <string_view>

// The value, or nothing when the text is not such a number. Values too large
// for 32 bits stay too large, never wrapped, so every range check refuses
// them as the numbers they are.
std::optional<long> ReadWholeNumber(std::string_view text);

// The pause of DelayText in milliseconds, from 0 to 65535: a larger value is
// the longest pause and a negative one none, so a setting the screen allowed
// never stops the run. Nothing when the text is not a whole number.
std::optional<unsigned> DelayFromText(std::string_view text);
