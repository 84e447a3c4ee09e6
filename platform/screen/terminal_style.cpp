#include "platform/screen/terminal_style.h"

#include "platform/screen/cp437.h"

namespace screen {

int CursesColourOf(int pcColour) {
  static constexpr int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kBase[pcColour & 7] + (pcColour & 8);
}

namespace {

// A monochrome adapter knows normal, bright, underline, reverse and
// invisible; other colour pairs show as normal text. Dark grey on black
// (the readable shadow) shows dim rather than invisible.
CellStyle MonochromeStyle(std::uint8_t attr) {
  CellStyle style;
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  bool bright = (attr & 0x08) != 0;
  style.blink = (attr & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    style.dim = bright;
    style.hidden = !bright;
    return style;
  }
  style.bold = bright;
  style.reverse = bg == 7 && fg == 0;
  style.underline = fg == 1 && bg == 0;
  return style;
}

}  // namespace

CellStyle StyleOf(std::uint8_t attr, ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) return MonochromeStyle(attr);
  CellStyle style;
  style.fg = CursesColourOf(attr & 0x0F);
  style.bg = CursesColourOf((attr >> 4) & 0x07);
  style.blink = (attr & 0x80) != 0;
  if (depth == ColourDepth::kEight && style.fg >= 8) {
    style.fg -= 8;
    style.bold = true;
  }
  return style;
}

char AcsLetterOf(std::uint8_t cp437) {
  char32_t u = UnicodeOf(cp437);
  switch (u) {
    case U'─': case U'═': return 'q';
    case U'│': case U'║': return 'x';
    case U'┌': case U'╔': case U'╒': case U'╓': return 'l';
    case U'┐': case U'╗': case U'╕': case U'╖': return 'k';
    case U'└': case U'╚': case U'╘': case U'╙': return 'm';
    case U'┘': case U'╝': case U'╛': case U'╜': return 'j';
    case U'├': case U'╠': case U'╞': case U'╟': return 't';
    case U'┤': case U'╣': case U'╡': case U'╢': return 'u';
    case U'┬': case U'╦': case U'╤': case U'╥': return 'w';
    case U'┴': case U'╩': case U'╧': case U'╨': return 'v';
    case U'┼': case U'╬': case U'╪': case U'╫': return 'n';
    case U'█': return '0';
    case U'░': case U'▒': case U'▓': return 'a';
    case U'↑': case U'▲': return '-';
    case U'↓': case U'▼': return '.';
    case U'→': case U'►': return '+';
    case U'←': case U'◄': return ',';
    case U'°': return 'f';
    case U'±': return 'g';
    case U'≤': return 'y';
    case U'≥': return 'z';
    case U'π': return '{';
    case U'·': case U'∙': case U'■': return '~';
    case U'♦': return '`';
    default: return 0;
  }
}

CursorLook CursorLookOf(std::uint8_t startLine, std::uint8_t endLine) {
  if ((startLine & 0x20) != 0) return CursorLook::kHidden;
  int height = endLine - startLine + 1;
  int cell = endLine >= 8 ? 14 : 8;  // monochrome cells have 14 scan lines
  // A third of the cell or more is a block, so the field editor's overwrite
  // shape (3-7, monochrome 9-13) looks unlike its insert shape (6-7, 11-12)
  // on either adapter.
  return 3 * height >= cell ? CursorLook::kBlock : CursorLook::kUnderline;
}

}  // namespace screen
