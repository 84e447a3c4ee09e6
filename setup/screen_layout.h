// What the setup program's screens and prompts share: clearing below the
// header, showing a value, the refusal tone, the operator's keys and the
// reason a DOS file operation failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Clears rows 3 to 25, below the program header, in the current attribute;
// the whole screen is the text window again afterwards.
void ClearBelowHeader();

// Writes a field's value at Col, Row of the full screen in Attr and blanks
// after it up to and including LastCol, wiping a longer earlier value.
void ShowValue(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr,
               std::uint8_t LastCol);

// The refusal tone: 850 Hz for 10 ms.
void RefusalTone();

// Waits for a key and gives its code with the letters a to z in upper case.
std::uint8_t ReadUpperKey();

// Waits for "Y" or "N" in either case, ignoring every other key.
std::uint8_t ReadYesOrNo();

// A short reason, for the operator, why a DOS file operation failed.
std::string ErrorSentence(int error);
