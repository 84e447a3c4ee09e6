// The PC text screen: a buffer of cells in the adapter's layout, the BIOS
// data bytes that describe the adapter, and the cursor and border state that
// the BIOS video service would keep.
//
// Every cell is two bytes, the code page 437 character and its attribute;
// a row is 160 bytes. The buffer holds 50 rows so that any copy of the first
// 43 rows (6880 bytes) stays inside it; rows 1 to 25 are what the user sees.
#pragma once

#include <cstddef>
#include <cstdint>

namespace screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;  // rows the user sees
inline constexpr int kBufferRows = 50;
inline constexpr std::size_t kRowBytes = 2 * kColumns;
inline constexpr std::size_t kBufferBytes = kBufferRows * kRowBytes;
inline constexpr std::uint8_t kBlank = 0x20;
inline constexpr std::uint8_t kStartAttr = 0x07;

// The cell memory. Direct writers compute offsets themselves and must stay
// below kBufferBytes.
std::uint8_t* VideoMemory();

// Blank cells in light grey on black, everywhere.
void ClearVideoMemory();

// Cell access by absolute screen column and row from 1. Positions outside the
// buffer read as a blank in 07h and are dropped on write.
std::uint8_t CharAt(int col, int row);
std::uint8_t AttrAt(int col, int row);
void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr);

// BIOS data area: equipment byte (0040h:0010h) and EGA information byte
// (0040h:0087h). A colour VGA unless the adapter was set up monochrome.
std::uint8_t EquipmentByte();
std::uint8_t EgaInfoByte();
void DescribeAdapter(bool monochrome);

// Video service 01h (cursor type) and 0Bh (border colour). Bit 5 of the
// start line hides the cursor.
void SetCursorType(std::uint8_t startLine, std::uint8_t endLine);
std::uint8_t CursorStartLine();
std::uint8_t CursorEndLine();
bool CursorHidden();
void SetBorderColor(std::uint8_t color);
std::uint8_t BorderColor();

}  // namespace screen
