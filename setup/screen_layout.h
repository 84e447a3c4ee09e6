// Drawing helpers that the configuration screens share.
#pragma once

#include <cstdint>
#include <string_view>

// The colours every configuration screen uses: cyan labels, light grey
// values, white key hints.
inline constexpr std::uint8_t kLabel = 3;
inline constexpr std::uint8_t kValue = 7;
inline constexpr std::uint8_t kKeyHint = 15;

// Clears rows 3 to 25, below the program header, in the current attribute;
// the whole screen is the text window again afterwards.
void ClearBelowHeader();

// Writes a field's value at Col, Row of the full screen in Attr and blanks
// after it up to and including LastCol, wiping a longer earlier value.
void ShowValue(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr,
               std::uint8_t LastCol);

// The refusal tone: 850 Hz for 10 ms.
void RefusalTone();
