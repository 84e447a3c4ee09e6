// How a cell looks on a terminal: the curses colours and video attributes
// of a PC attribute byte, the line-drawing letter of a character for
// terminals outside UTF-8, and the cursor look for a cursor shape. Pure
// functions, kept apart from the terminal library.
#pragma once

#include <cstdint>

namespace screen {

enum class ColourDepth { kSixteen, kEight, kMonochrome };

struct CellStyle {
  int fg = 7;  // curses colour numbers (0 black, 1 red, ... 8-15 bright)
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;     // dark grey on a monochrome screen
  bool hidden = false;  // drawn as a blank (black on black on a monochrome screen)
};

// PC colour n (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...) as a curses
// colour; bright colours 8-15 keep their brightness bit.
int CursesColourOf(int pcColour);
CellStyle StyleOf(std::uint8_t attr, ColourDepth depth);

// The VT100 alternate-character-set letter that draws a code page 437
// character (frames of every kind, blocks, shades, arrows), or 0 when there
// is none.
char AcsLetterOf(std::uint8_t cp437);

enum class CursorLook { kHidden, kUnderline, kBlock };
// Bit 5 of the start line hides the cursor; a shape that covers half of
// the cell or more is a block.
CursorLook CursorLookOf(std::uint8_t startLine, std::uint8_t endLine);

}  // namespace screen
