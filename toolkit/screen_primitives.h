// The lowest layer of the toolkit: direct writes into the screen buffer,
// cursor shape and visibility, the border, start-up detection of the
// display, the key reader and two string helpers.
//
// Columns and rows count from 1. WriteStrAttr takes absolute screen
// positions; PaintAttr and WriteAt positions inside the current text window.
// Direct writes never leave the buffer: a cell beyond it is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/key_codes.h"

inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;

// The screen buffer chosen by InitVideo, and the adapter segment it stands
// for (B800h colour, B000h monochrome).
extern std::uint8_t* VideoBuffer;
extern std::uint16_t VideoSegment;
extern std::uint8_t CursorStart;
extern std::uint8_t CursorEnd;

// Start-up: direct output, colour or monochrome, no window open, the menu
// table, the cursor shape, cursor on. Run after a front end has started.
void InitVideo();
bool EgaActive();

void WriteStrAttr(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr);
void PaintAttr(std::uint8_t Row, std::uint8_t FromCol, std::uint8_t ToCol, std::uint8_t Attr);
void WriteAt(std::uint8_t Col, std::uint8_t Row, std::string_view Text, std::uint8_t Attr);
void FillWindow(std::uint8_t Ch, std::uint8_t Attr);

void CursorOff();
void CursorOn();
void SetCursorShape(std::uint8_t StartLine, std::uint8_t EndLine);
void SetBorder(std::uint8_t Color);

// Waits for one key; see key_codes.h.
std::uint8_t ReadKeyCode();

std::string RepeatChar(std::uint8_t Ch, std::uint8_t N);
std::string TrimRight(std::string_view S);

// Direct cell writes by absolute column and row with the buffer's offset
// arithmetic (a column past 80 lands on the next row); dropped when the
// offset falls outside the buffer.
void PokeCell(int Col, int Row, std::uint8_t Ch, std::uint8_t Attr);
void PokeAttr(int Col, int Row, std::uint8_t Attr);
