// One line of text centred in the current text window, written at once or
// coming into view step by step. Row is relative to the current window;
// Delay is milliseconds per step.
#pragma once

#include <cstdint>
#include <string_view>

// Any value above SlideFromRight writes nothing.
enum class TextEffect : std::uint8_t {
  AtOnce = 0,
  GrowFromCentre = 1,
  HalvesMeet = 2,
  SlideFromLeft = 3,
  SlideFromRight = 4,
};

void AnimateText(std::uint8_t Row, std::string_view Text, std::uint8_t Attr, TextEffect Effect,
                 std::uint8_t Delay);
// Writes one step centred on Row; cursor and current attribute stay.
void CenterLine(std::uint8_t Row, std::string_view Text, std::uint8_t Attr);
