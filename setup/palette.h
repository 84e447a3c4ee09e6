// Every colour the setup program shows, as the PC text attribute byte:
// background in bits 4 to 6, foreground in bits 0 to 3, blinking in bit 7.
// A colour without "On" is on black.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kCyan = 0x03;
inline constexpr std::uint8_t kLightGrey = 0x07;
inline constexpr std::uint8_t kLightBlue = 0x09;
inline constexpr std::uint8_t kLightGreen = 0x0A;
inline constexpr std::uint8_t kLightCyan = 0x0B;
inline constexpr std::uint8_t kLightRed = 0x0C;
inline constexpr std::uint8_t kYellow = 0x0E;
inline constexpr std::uint8_t kWhite = 0x0F;

inline constexpr std::uint8_t kBlueOnBlue = 0x11;
inline constexpr std::uint8_t kCyanOnBlue = 0x13;
inline constexpr std::uint8_t kDarkGreyOnBlue = 0x18;
inline constexpr std::uint8_t kLightBlueOnBlue = 0x19;
inline constexpr std::uint8_t kLightCyanOnBlue = 0x1B;
inline constexpr std::uint8_t kYellowOnBlue = 0x1E;
inline constexpr std::uint8_t kWhiteOnBlue = 0x1F;

inline constexpr std::uint8_t kBlackOnRed = 0x40;
inline constexpr std::uint8_t kDarkGreyOnRed = 0x48;
inline constexpr std::uint8_t kYellowOnRed = 0x4E;
inline constexpr std::uint8_t kWhiteOnRed = 0x4F;
inline constexpr std::uint8_t kBlinkYellowOnRed = 0xCE;
inline constexpr std::uint8_t kBlinkWhiteOnRed = 0xCF;

inline constexpr std::uint8_t kBlackOnGrey = 0x70;
inline constexpr std::uint8_t kBlueOnGrey = 0x71;
inline constexpr std::uint8_t kGreyOnGrey = 0x77;
inline constexpr std::uint8_t kDarkGreyOnGrey = 0x78;
inline constexpr std::uint8_t kLightCyanOnGrey = 0x7B;

// What the configuration screens use them for.
inline constexpr std::uint8_t kLabel = kCyan;
inline constexpr std::uint8_t kValue = kLightGrey;
inline constexpr std::uint8_t kKeyHint = kWhite;
inline constexpr std::uint8_t kEngineExtension = kLightCyan;
inline constexpr std::uint8_t kEngineNumber = kYellow;
// The field being edited, the help pages and the editor's line.
inline constexpr std::uint8_t kHighlight = kBlackOnGrey;
