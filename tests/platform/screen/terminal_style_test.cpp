/*
 * Checks pure mappings from PC text-mode values to what a terminal can show. Attribute bytes
 * become a CellStyle for a given colour depth, screen characters become line-drawing letters,
 * plain ASCII or Unicode, and cursor scan lines become a cursor look. The tests share no state and
 * start no screen, so they can run in any order.
 */
#include "platform/screen/terminal_style.h"

#include <gtest/gtest.h>

#include "platform/screen/cp437.h"

namespace {

using screen::CellStyle;
using screen::ColourDepth;
using screen::StyleOf;

// The two numberings swap the bits for red and blue: PC 6 (binary 110) becomes 3 (011). The bright
// bit, 8, stays, so 14 becomes 11.
TEST(TerminalStyle, PcColoursBecomeCursesColours) {
  // PC order blue, green, cyan, red, magenta, brown, grey; curses order red,
  // green, yellow, blue, magenta, cyan, white.
  int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(screen::CursesColourOf(pc), expected[pc]) << pc;
}

TEST(TerminalStyle, SixteenAndEightColourTerminals) {
  CellStyle white = StyleOf(0x1F, ColourDepth::kSixteen);
  EXPECT_EQ(white.fg, 15);
  EXPECT_EQ(white.bg, 4);
  EXPECT_FALSE(white.bold);
  // With eight colours the bright bit cannot go into the number, so foreground 15 becomes 7 plus
  // bold.
  CellStyle bold = StyleOf(0x1F, ColourDepth::kEight);
  EXPECT_EQ(bold.fg, 7);
  EXPECT_TRUE(bold.bold);
  // Bit 7 is blink and not part of the background: 0xC leaves PC colour 4, which is curses 1.
  CellStyle blink = StyleOf(0xCE, ColourDepth::kSixteen);  // yellow on red, blinking
  EXPECT_EQ(blink.fg, 11);
  EXPECT_EQ(blink.bg, 1);
  EXPECT_TRUE(blink.blink);
}

TEST(TerminalStyle, MonochromeAttributes) {
  EXPECT_TRUE(StyleOf(0x70, ColourDepth::kMonochrome).reverse);
  EXPECT_TRUE(StyleOf(0x0F, ColourDepth::kMonochrome).bold);
  EXPECT_TRUE(StyleOf(0x01, ColourDepth::kMonochrome).underline);
  EXPECT_TRUE(StyleOf(0x00, ColourDepth::kMonochrome).hidden);
  // Foreground 0 alone hides the text, but with the bright bit it must come out dim instead,
  // neither hidden nor bold.
  CellStyle shadow = StyleOf(0x08, ColourDepth::kMonochrome);  // stays readable
  EXPECT_TRUE(shadow.dim);
  EXPECT_FALSE(shadow.hidden || shadow.bold);
  CellStyle normal = StyleOf(0x07, ColourDepth::kMonochrome);
  EXPECT_FALSE(normal.reverse || normal.bold || normal.underline || normal.hidden);
}

// Zero means that there is no letter. Double and mixed frames share the letters of single lines,
// as curses has one set: 0xC9 gives the upper left corner, 'l'.
TEST(TerminalStyle, EveryFrameCharacterHasALineDrawingLetter) {
  const std::uint8_t frames[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD,
                                 0xBA, 0xD6, 0xB7, 0xD3, 0xBD, 0xD5, 0xB8, 0xD4, 0xBE, 0xDB, 0xB1,
                                 0x18, 0x19, 0x10, 0x11};
  for (std::uint8_t ch : frames) EXPECT_NE(screen::AcsLetterOf(ch), 0) << int(ch);
  EXPECT_EQ(screen::AcsLetterOf(0xC9), 'l');
  EXPECT_EQ(screen::AcsLetterOf(0xBE), 'j');
  EXPECT_EQ(screen::AcsLetterOf('A'), 0);
}

TEST(TerminalStyle, AsciiFallbackKeepsFramesRecognisable) {
  EXPECT_EQ(screen::AsciiFallbackOf(0xC9), '+');
  EXPECT_EQ(screen::AsciiFallbackOf(0xCD), '-');
  EXPECT_EQ(screen::AsciiFallbackOf(0xBA), '|');
  EXPECT_EQ(screen::AsciiFallbackOf(0xB1), '#');
  EXPECT_EQ(screen::AsciiFallbackOf(0x19), 'v');
  EXPECT_EQ(screen::AsciiFallbackOf('q'), 'q');
  // Any byte, control codes and 127 included, must give one printable character, or it could upset
  // the terminal.
  for (int ch = 0; ch < 256; ++ch) {
    char fallback = screen::AsciiFallbackOf(static_cast<std::uint8_t>(ch));
    EXPECT_TRUE(fallback >= 32 && fallback < 127) << ch;
  }
}

TEST(TerminalStyle, CodePage437RoundTrips) {
  EXPECT_EQ(screen::UnicodeOf(0xC9), U'╔');
  EXPECT_EQ(screen::UnicodeOf(0xB1), U'▒');
  EXPECT_EQ(screen::UnicodeOf(0x18), U'↑');
  EXPECT_EQ(screen::UnicodeOf(0x19), U'↓');
  // Only the upper half is checked both ways; a character outside the code page gives no value.
  for (int ch = 128; ch < 256; ++ch)
    EXPECT_EQ(screen::Cp437Of(screen::UnicodeOf(static_cast<std::uint8_t>(ch))), ch);
  EXPECT_FALSE(screen::Cp437Of(U'€').has_value());
}

// A start of 0x20 hides the cursor. Otherwise the height of the shape matters, not the start line
// alone: 6-7 is an underline, yet 9-13 is a block.
TEST(TerminalStyle, CursorLooks) {
  EXPECT_EQ(screen::CursorLookOf(0x20, 0), screen::CursorLook::kHidden);
  EXPECT_EQ(screen::CursorLookOf(6, 7), screen::CursorLook::kUnderline);
  EXPECT_EQ(screen::CursorLookOf(12, 13), screen::CursorLook::kUnderline);
  EXPECT_EQ(screen::CursorLookOf(0, 7), screen::CursorLook::kBlock);
  EXPECT_EQ(screen::CursorLookOf(4, 7), screen::CursorLook::kBlock);
  EXPECT_EQ(screen::CursorLookOf(0, 13), screen::CursorLook::kBlock);
}

// The field editor's insert and overwrite shapes must look different on a
// colour and on a monochrome adapter alike.
TEST(TerminalStyle, EditorInsertAndOverwriteCursorsDiffer) {
  struct Shape { std::uint8_t start, end; screen::CursorLook look; };
  const Shape shapes[] = {
      {6, 7, screen::CursorLook::kUnderline},   // colour insert
      {3, 7, screen::CursorLook::kBlock},       // colour overwrite
      {11, 12, screen::CursorLook::kUnderline}, // monochrome insert
      {9, 13, screen::CursorLook::kBlock},      // monochrome overwrite
  };
  for (const Shape& s : shapes)
    EXPECT_EQ(screen::CursorLookOf(s.start, s.end), s.look) << int(s.start) << "-" << int(s.end);
}

}  // namespace
