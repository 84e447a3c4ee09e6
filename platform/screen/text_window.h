// The text-window layer: the current text window, the current attribute and
// a cursor, with clearing, writing with wrap and scroll, delays, keys and
// tones. All output goes straight into the video buffer.
//
// Coordinates given to Window are absolute screen columns 1..80 and rows
// 1..25; GotoXY, WhereX and WhereY are relative to the current window.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// Accepted only when 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25;
// otherwise ignored. When accepted the cursor goes to the window's 1,1.
void Window(int left, int top, int right, int bottom);
int WindowLeft();
int WindowTop();
int WindowRight();
int WindowBottom();

// Ignored when the cell lies outside the current window.
void GotoXY(int col, int row);
int WhereX();
int WhereY();

std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);
// Foreground: bits 0-3 and 7 from c (c above 15 means c AND 0Fh plus blink).
void TextColor(std::uint8_t c);
// Background: bits 4-6 become c AND 7.
void TextBackground(std::uint8_t c);

void ClrScr();  // blank window in the current attribute, cursor to 1,1
void ClrEol();  // blanks from the cursor to the right edge, cursor stays
// Each character to the cursor cell in the current attribute; wraps at the
// right edge and scrolls the window at the bottom. Control characters act:
// 7 sounds the bell, 8 steps back, 10 goes down a row, 13 to column 1.
void Write(std::string_view text);

// Presents the screen first when ms > 0.
void Delay(unsigned ms);
// True when a key is waiting (or the second half of an extended key).
bool KeyPressed();
// Waits for a key: its character code, or 0 and then its scan code on the
// next call for an extended key.
std::uint8_t ReadKey();
// Frequencies of 18 Hz and below change nothing.
void Sound(unsigned hertz);
void NoSound();

// The cursor as an absolute screen position, for front ends.
int CursorScreenColumn();
int CursorScreenRow();

// Full screen, cursor 1,1, attribute 07h, no pending key half.
void ResetTextWindow();

}  // namespace screen
