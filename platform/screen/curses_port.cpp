// Wraps one ncurses session in plain functions. Open comes before the drawing calls, and
// StartColours before InitPair; the Put functions change only curses' own window until Refresh
// sends the differences to the terminal. NCURSES_WIDECHAR must be set ahead of curses.h, which
// otherwise may not declare setcchar and mvadd_wch.
#define NCURSES_WIDECHAR 1
#include "platform/screen/curses_port.h"

#include <curses.h>
#include <term.h>

namespace curses_port {
namespace {

SCREEN* session = nullptr;

attr_t VideoOf(Video video) {
  attr_t bits = A_NORMAL;
  if (video.bold) bits |= A_BOLD;
  if (video.blink) bits |= A_BLINK;
  if (video.reverse) bits |= A_REVERSE;
  if (video.underline) bits |= A_UNDERLINE;
  if (video.dim) bits |= A_DIM;
  return bits;
}

}  // namespace

bool Open(const char* termName, std::FILE* out, std::FILE* in) {
  session = newterm(termName, out, in);
  if (session == nullptr) return false;
  // Raw mode delivers Ctrl-C, Ctrl-Z and Ctrl-S as bytes instead of signals or flow control.
  raw();
  noecho();
  nonl();
  // With keypad off, curses leaves the escape sequences of special keys undecoded.
  keypad(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  return true;
}

void Close() {
  if (session == nullptr) return;
  // A cursor hidden by CursorVisibility(0) has to come back before the terminal is given up.
  curs_set(1);
  endwin();
  delscreen(session);
  session = nullptr;
}

void Suspend() {
  // The screen is not deleted, so a later Refresh can resume it.
  if (session != nullptr) endwin();
}

bool HasColours() { return has_colors(); }
void StartColours() { start_color(); }
int Colours() { return COLORS; }
int ColourPairs() { return COLOR_PAIRS; }
void InitPair(int pair, int fg, int bg) {
  init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string WithParameter(const std::string& capability, int parameter) {
  char* text = tiparm(capability.c_str(), parameter);
  return text == nullptr ? std::string() : std::string(text);
}

namespace {

// tputs hands its callback nothing but the character, so the target string is passed through this
// pointer. It is set only while Rendered runs, which therefore must not run on two threads at
// once.
std::string* collecting = nullptr;

int Collect(int ch) {
  collecting->push_back(static_cast<char>(ch));
  return ch;
}

}  // namespace

std::string Rendered(const std::string& capability) {
  std::string text;
  if (capability.empty()) return text;
  collecting = &text;
  tputs(capability.c_str(), 1, Collect);
  collecting = nullptr;
  return text;
}

void Resize(int rows, int cols) { resizeterm(rows, cols); }
int Lines() { return LINES; }
int Columns() { return COLS; }
void ForceFullRedraw() { clearok(curscr, TRUE); }
void Erase() { erase(); }

void PutWide(int row, int col, wchar_t ch, Video video, int pair) {
  wchar_t text[2] = {ch, 0};
  cchar_t cell;
  setcchar(&cell, text, VideoOf(video), static_cast<short>(pair), nullptr);
  mvadd_wch(row, col, &cell);
}

void PutLineDrawing(int row, int col, char acsLetter, Video video, int pair) {
  mvaddch(row, col, NCURSES_ACS(acsLetter) | VideoOf(video) | static_cast<chtype>(COLOR_PAIR(pair)));
}

void PutAscii(int row, int col, char ch, Video video, int pair) {
  // Where char is signed, a byte such as 0xC4 would otherwise widen to 0xFFFFFFC4 and set
  // attribute bits.
  mvaddch(row, col, static_cast<chtype>(static_cast<unsigned char>(ch)) | VideoOf(video) |
                        static_cast<chtype>(COLOR_PAIR(pair)));
}

void PutText(int row, int col, const std::string& text) { mvaddstr(row, col, text.c_str()); }

void CursorVisibility(int level) { curs_set(level); }
void MoveCursor(int row, int col) { move(row, col); }
void Refresh() { refresh(); }
void Beep() { beep(); }

}  // namespace curses_port
