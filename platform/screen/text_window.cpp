/*
 * Keeps the window, the cursor, the attribute and a waiting key half in one static record that the
 * functions here share. Text goes byte by byte through PutChar into the video buffer, with
 * LineFeed and ScrollUp moving rows inside the window. The cursor is held in absolute screen cells
 * and turned into window coordinates in GotoXY, WhereX and WhereY. Bell, tones and delays need an
 * active front end and do nothing without one.
 */
#include "platform/screen/text_window.h"

#include "platform/screen/front_end.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/video_buffer.h"

namespace screen {
namespace {

struct Layer {
  int left = 1, top = 1, right = kColumns, bottom = kRows;
  int col = 1, row = 1;  // absolute cursor
  std::uint8_t attr = kStartAttr;
  int pendingScan = -1;  // second half of an extended key
};

Layer layer;

void BlankRow(int row, int fromCol, int toCol) {
  for (int col = fromCol; col <= toCol; ++col) PutCell(col, row, kBlank, layer.attr);
}

void CopyRow(int fromRow, int toRow) {
  // The attribute travels with the character, so scrolled text keeps its own colours.
  for (int col = layer.left; col <= layer.right; ++col)
    PutCell(col, toRow, CharAt(col, fromRow), AttrAt(col, fromRow));
}

// The window's rows move up one; the bottom row is blanked.
void ScrollUp() {
  // Runs from the top down so that each row is read before it is overwritten: in rows 5 to 8, 6
  // goes to 5, 7 to 6 and 8 to 7. A one-row window skips the loop and is just blanked.
  for (int row = layer.top; row < layer.bottom; ++row) CopyRow(row + 1, row);
  BlankRow(layer.bottom, layer.left, layer.right);
}

void LineFeed() {
  if (layer.row < layer.bottom) {
    ++layer.row;
  } else {
    ScrollUp();
  }
}

void PutChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->Bell();
      return;
    case 8:
      if (layer.col > layer.left) --layer.col;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      layer.col = layer.left;
      return;
    default:
      PutCell(layer.col, layer.row, ch, layer.attr);
      // The wrap comes as soon as the last column is filled, so a character put in the bottom
      // right cell scrolls the window at once.
      if (++layer.col > layer.right) {
        layer.col = layer.left;
        LineFeed();
      }
  }
}

}  // namespace

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || left > right || right > kColumns) return;
  if (top < 1 || top > bottom || bottom > kRows) return;
  layer.left = left;
  layer.top = top;
  layer.right = right;
  layer.bottom = bottom;
  layer.col = left;
  layer.row = top;
}

int WindowLeft() { return layer.left; }
int WindowTop() { return layer.top; }
int WindowRight() { return layer.right; }
int WindowBottom() { return layer.bottom; }

void GotoXY(int col, int row) {
  // In a window whose left edge is 10, column 3 is screen column 12.
  int absCol = layer.left + col - 1;
  int absRow = layer.top + row - 1;
  if (col < 1 || row < 1 || absCol > layer.right || absRow > layer.bottom) return;
  layer.col = absCol;
  layer.row = absRow;
}

int WhereX() { return layer.col - layer.left + 1; }
int WhereY() { return layer.row - layer.top + 1; }

std::uint8_t TextAttr() { return layer.attr; }
void SetTextAttr(std::uint8_t attr) { layer.attr = attr; }

void TextColor(std::uint8_t c) {
  // For example 14h becomes 84h, red with blink; over attribute 17h the next line then gives 94h.
  if (c > 15) c = static_cast<std::uint8_t>((c & 0x0F) | 0x80);
  layer.attr = static_cast<std::uint8_t>((layer.attr & 0x70) | (c & 0x8F));
}

void TextBackground(std::uint8_t c) {
  // Blink and foreground stay: background 4 over 07h gives 47h.
  layer.attr = static_cast<std::uint8_t>((layer.attr & 0x8F) | ((c & 7) << 4));
}

void ClrScr() {
  for (int row = layer.top; row <= layer.bottom; ++row) BlankRow(row, layer.left, layer.right);
  layer.col = layer.left;
  layer.row = layer.top;
}

void ClrEol() { BlankRow(layer.row, layer.col, layer.right); }

void Write(std::string_view text) {
  for (char ch : text) PutChar(static_cast<std::uint8_t>(ch));
}

void Delay(unsigned ms) {
  if (ms == 0) return;
  if (FrontEnd* frontEnd = ActiveFrontEnd()) {
    frontEnd->PresentBeforeDelay(ms);
    frontEnd->Pause(ms);
  }
}

bool KeyPressed() { return layer.pendingScan >= 0 || BiosKeyWaiting(); }

std::uint8_t ReadKey() {
  if (layer.pendingScan >= 0) {
    auto scan = static_cast<std::uint8_t>(layer.pendingScan);
    layer.pendingScan = -1;
    return scan;
  }
  BiosKey key = ReadBiosKey();
  // The scan code is kept for the next call, which returns it without waiting; until then
  // KeyPressed stays true.
  if (key.charCode == 0) layer.pendingScan = key.scanCode;
  return key.charCode;
}

void Sound(unsigned hertz) {
  if (hertz <= 18) return;
  if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->Tone(hertz);
}

void NoSound() {
  // Zero goes straight to Tone, because Sound drops it as too low.
  if (FrontEnd* frontEnd = ActiveFrontEnd()) frontEnd->Tone(0);
}

// Resets the record only; the cells on the screen stay as they are.
void ResetTextWindow() { layer = Layer{}; }

int CursorScreenColumn() { return layer.col; }
int CursorScreenRow() { return layer.row; }

}  // namespace screen
