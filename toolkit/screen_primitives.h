// The lowest layer of the toolkit: direct writes into the screen buffer,
// cursor shape and visibility, the border, detection of the display, the
// key reader, the program's end and two string helpers.
//
// Columns and rows count from 1. WriteStrAttr takes absolute screen
// positions; PaintAttr and WriteAt positions inside the current text window.
// Direct writes never leave the buffer: a cell beyond it is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/key_codes.h"

// The screen buffer chosen at start-up.
extern std::uint8_t* VideoBuffer;
extern std::uint8_t CursorStart;
extern std::uint8_t CursorEnd;

// Takes the screen buffer and the cursor shape of the display (lines 6-7 on
// colour, 12-13 on monochrome) and shows the cursor.
void StartScreenPrimitives();
bool EgaActive();
// The equipment byte reports a monochrome display.
bool MonochromeEquipment();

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

// Shows the screen as it stands and ends the program with exitCode, message
// left on the terminal once it is given back: throws screen::ProgramEnded,
// which the program's main catches through screen::RunOnScreen.
[[noreturn]] void EndProgram(const std::string& message, int exitCode);

std::string RepeatChar(std::uint8_t Ch, std::uint8_t N);
std::string TrimRight(std::string_view S);

// Direct cell writes by absolute column and row with the buffer's offset
// arithmetic (a column past 80 lands on the next row); dropped when the
// offset falls outside the buffer.
void PokeCell(int Col, int Row, std::uint8_t Ch, std::uint8_t Attr);
void PokeAttr(int Col, int Row, std::uint8_t Attr);
