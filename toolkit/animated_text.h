// One line of text centred in the current text window, written at once
// (effect 0) or coming into view step by step: 1 grows from the centre,
// 2 halves slide in and meet, 3 slides in from the left, 4 from the right.
// Row is relative to the current window; Delay is milliseconds per step.
#pragma once

#include <cstdint>
#include <string_view>

void AnimateText(std::uint8_t Row, std::string_view Text, std::uint8_t Attr, std::uint8_t Effect,
                 std::uint8_t Delay);
// Writes one step centred on Row; cursor and current attribute stay.
void CenterLine(std::uint8_t Row, std::string_view Text, std::uint8_t Attr);
