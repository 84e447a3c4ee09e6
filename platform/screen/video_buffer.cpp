#include "platform/screen/video_buffer.h"

#include <array>

namespace screen {
namespace {

std::array<std::uint8_t, kBufferBytes> cells;
bool monochrome = false;
std::uint8_t cursorStart = 6;
std::uint8_t cursorEnd = 7;
std::uint8_t border = 0;

// Offset of a cell's character byte, or -1 outside the buffer.
long CellOffset(int col, int row) {
  if (col < 1 || col > kColumns || row < 1 || row > kBufferRows) return -1;
  return static_cast<long>(row - 1) * static_cast<long>(kRowBytes) + (col - 1) * 2;
}

}  // namespace

std::uint8_t* VideoMemory() { return cells.data(); }

void ClearVideoMemory() {
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = kBlank;
    cells[i + 1] = kStartAttr;
  }
}

std::uint8_t CharAt(int col, int row) {
  long offset = CellOffset(col, row);
  return offset < 0 ? kBlank : cells[static_cast<std::size_t>(offset)];
}

std::uint8_t AttrAt(int col, int row) {
  long offset = CellOffset(col, row);
  return offset < 0 ? kStartAttr : cells[static_cast<std::size_t>(offset) + 1];
}

void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  long offset = CellOffset(col, row);
  if (offset < 0) return;
  cells[static_cast<std::size_t>(offset)] = ch;
  cells[static_cast<std::size_t>(offset) + 1] = attr;
}

// Bits 4-5 of the equipment byte: 10 an 80-column colour display, 11 an
// 80-column monochrome one. A VGA reports a non-zero EGA byte with bit 3
// clear (active); a monochrome adapter has no EGA byte.
std::uint8_t EquipmentByte() { return monochrome ? 0x31 : 0x21; }
std::uint8_t EgaInfoByte() { return monochrome ? 0x00 : 0x60; }
void DescribeAdapter(bool mono) { monochrome = mono; }

void SetCursorType(std::uint8_t startLine, std::uint8_t endLine) {
  cursorStart = startLine;
  cursorEnd = endLine;
}
std::uint8_t CursorStartLine() { return cursorStart; }
std::uint8_t CursorEndLine() { return cursorEnd; }
bool CursorHidden() { return (cursorStart & 0x20) != 0; }

void SetBorderColor(std::uint8_t color) { border = color; }
std::uint8_t BorderColor() { return border; }

}  // namespace screen
