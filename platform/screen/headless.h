// The headless front end: the same buffer, text-window layer and keyboard as
// the terminal, with keys from a script and cells read back by position.
// Tests and scripted runs use it; nothing above the screen notices.
//
//   screen::StartHeadless();                 // fresh screen, colour VGA
//   InitVideo();
//   screen::PushKeys({kKeyDown, kKeyEnter}); // key codes as ReadKeyCode gives
//   int choice = PopupMenu(...);
//   EXPECT_EQ(screen::RowText(12).substr(29, 8), "...");
//
// When a program waits for a key and the script is used up, the wait throws
// screen::OutOfKeys, so a test can stop a program in any state and look at
// the screen. A program's end (WindowError's, for instance) throws
// screen::ProgramEnded with the exit code and message. Delays do not sleep;
// they are added up.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

struct HeadlessOptions {
  bool monochrome = false;
  bool utf8Input = true;  // PushTerminalBytes: UTF-8, else one byte a character
};

struct OutOfKeys {};

// Installs the headless front end with a blank screen (07h), the text window
// reset, an empty key script and zeroed counters.
void StartHeadless(HeadlessOptions options = {});

// Script: key codes in ReadKeyCode's form (below 128 a character, 128 and up
// an extended key's scan code + 128).
void PushKeys(std::initializer_list<std::uint8_t> keyCodes);
void PushKeyCode(std::uint8_t keyCode);
void PushText(std::string_view text);          // characters, one key each
// Through the key decoder; a refused character rings the bell now.
void PushTerminalBytes(std::string_view bytes);
std::size_t KeysLeft();

// Read-back of the visible screen (absolute columns and rows from 1). Text is
// code page 437 bytes.
std::string RowText(int row);
std::string TextAt(int col, int row, int length);
std::vector<std::uint8_t> RowAttrs(int row);
int CursorColumn();  // absolute
int CursorRow();

struct HeadlessCounters {
  int presents = 0;
  unsigned delayedMs = 0;
  int delays = 0;  // non-zero delays
  int bells = 0;  // bells sounded: at most one per 100 ms of delays
  std::vector<unsigned> tones;  // each Sound frequency, 0 for NoSound
};
const HeadlessCounters& Counters();

// Called at every Present (each key wait and each non-zero delay), for
// tests that look at intermediate screens; nullptr removes it.
void SetPresentObserver(std::function<void()> observer);

}  // namespace screen
