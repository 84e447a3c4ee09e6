// The few ncursesw calls the terminal front end makes, behind plain
// functions (the library's own names clash with ours, so it is included in
// one file only). Rows and columns count from 0 here, as curses counts.
#pragma once

#include <cstdio>
#include <string>

namespace curses_port {

struct Video {
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;
};

// One terminal session on out/in; false when the terminal type is unknown.
bool Open(const char* termName, std::FILE* out, std::FILE* in);
void Close();
// Gives the terminal back for a while; the next Refresh takes it again.
void Suspend();

bool HasColours();
void StartColours();
int Colours();
int ColourPairs();
void InitPair(int pair, int fg, int bg);

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name);
std::string WithParameter(const std::string& capability, int parameter);
// A capability as the terminal is to receive it, its padding done.
std::string Rendered(const std::string& capability);

void Resize(int rows, int cols);
int Lines();
int Columns();
void ForceFullRedraw();
void Erase();

void PutWide(int row, int col, wchar_t ch, Video video, int pair);
void PutLineDrawing(int row, int col, char acsLetter, Video video, int pair);
void PutAscii(int row, int col, char ch, Video video, int pair);
void PutText(int row, int col, const std::string& text);

// 0 hidden, 1 normal, 2 very visible.
void CursorVisibility(int level);
void MoveCursor(int row, int col);
void Refresh();
void Beep();

}  // namespace curses_port
