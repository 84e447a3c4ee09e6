// Stacked pop-up windows: a box with an optional clearing effect, a shadow,
// a frame and a title; opening saves the whole screen on a stack of ten
// levels, closing puts it back. Also the toolkit's fatal error report.
//
// Coordinates are absolute screen columns and rows from 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

inline constexpr int kMaxWindows = 10;
inline constexpr std::size_t kSavedScreenBytes = 6880;  // 43 rows of 80 cells

// Stacked opens a window on the stack; BoxOnly draws the box and leaves the
// text window and cursor as they were. Any other value does nothing.
enum class WindowMode : std::uint8_t { BoxOnly = 0, Stacked = 1 };

// How the box's interior is cleared. Any value above Explode leaves it as it is.
enum class Effect : std::uint8_t { Clear = 0, Explode = 1, NoClear = 2 };

// Frame characters by name: None is a frame of blanks in the frame colour
// (and no frame at all on a stacked window); the mixed ones name the edges
// drawn double.
enum class Frame : std::uint8_t {
  None = 0,
  Single = 1,
  Double = 2,
  DoubleSides = 3,
  DoubleTopBottom = 4,
  Solid = 5,
  Shaded = 6,
};

enum class TitlePos : std::uint8_t {
  TopLeft = 0,
  TopCentre = 1,
  TopRight = 2,
  BottomLeft = 3,
  BottomCentre = 4,
  BottomRight = 5,
};

// A shadow two cells wide on the left or right side and one row below, in
// black or dark grey over the characters beneath.
enum class Shadow : std::uint8_t { None = 0, BlackLeft = 1, Black = 2, GreyLeft = 3, Grey = 4 };

struct WindowOptions {
  WindowMode mode = WindowMode::Stacked;
  std::uint8_t x = 1;
  std::uint8_t y = 1;
  std::uint8_t width = 1;
  std::uint8_t height = 1;
  std::uint8_t attr = 0x07;
  Effect effect = Effect::Clear;
  Frame frame = Frame::None;
  std::uint8_t frameAttr = 0;
  std::string_view title = {};  // cut to 80 characters; empty: none
  TitlePos titlePos = TitlePos::TopLeft;
  std::uint8_t titleAttr = 0;
  Shadow shadow = Shadow::None;
};

struct WindowRec {
  std::uint8_t X1, Y1, X2, Y2;
  std::uint8_t Attr;
};

using SavedScreen = std::array<std::uint8_t, kSavedScreenBytes>;

struct WindowLevel {
  WindowRec Rec;
  std::unique_ptr<SavedScreen> Saved;
};

// Levels 1..10 are WindowStack[0..9]; the top window is level WindowCount.
extern std::array<WindowLevel, kMaxWindows> WindowStack;
extern std::uint8_t WindowCount;

// No window open and no saved screen kept.
void ResetWindowStack();

// Frame characters (code page 437) by frame type 0..6: top-left, top-right,
// bottom-left, bottom-right, horizontal, vertical.
extern const std::uint8_t FrameChars[7][6];
// Attribute of shadowed cells by shadow type 0..4 (type 0 has none).
extern const std::uint8_t ShadowAttr[5];

void OpenWindow(const WindowOptions& options);
void CloseWindow();
void WindowTitle(std::string_view Title, TitlePos Pos, std::uint8_t Attr);

// The faults that end the program; the value is the number shown after the
// text where it has one.
enum class WindowErrorCode : std::uint8_t {
  BadTitlePos = 2,
  TooManyWindows = 3,
  BadShadow = 4,
  BadFrame = 5,
  MenuLettersRepeat = 6,
};

// Writes "ERROR: " and the code's text at the top-left in 07h and ends the
// program with exit code 0 (the text stays on the terminal afterwards).
[[noreturn]] void WindowError(WindowErrorCode Code, std::uint8_t Value);
