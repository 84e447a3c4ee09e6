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

// Frame characters (code page 437) by frame type 0..6: top-left, top-right,
// bottom-left, bottom-right, horizontal, vertical.
extern const std::uint8_t FrameChars[7][6];
// Attribute of shadowed cells by shadow type 0..4 (type 0 has none).
extern const std::uint8_t ShadowAttr[5];

// Mode 1 opens a window on the stack, Mode 0 draws the box only, any other
// Mode does nothing. TitlePos 0..2 top edge left/centre/right, 3..5 bottom.
// Effect 0 clears at once, 1 explodes from the centre, others do not clear.
void OpenWindow(std::uint8_t Mode, std::uint8_t X, std::uint8_t Y, std::uint8_t Width,
                std::uint8_t Height, std::uint8_t Attr, std::uint8_t Effect,
                std::uint8_t FrameType, std::uint8_t FrameAttr, std::string_view Title,
                std::uint8_t TitlePos, std::uint8_t TitleAttr, std::uint8_t ShadowType);
void CloseWindow();
void WindowTitle(std::string_view Title, std::uint8_t TitlePos, std::uint8_t Attr);

void DrawBox(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
             std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
             std::uint8_t FrameAttr, std::uint8_t ShadowType);
void SelectWindow(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                  std::uint8_t Attr);
// Writes "ERROR: " and the code's text at the top-left in 07h and ends the
// program with exit code 0 (the text stays on the terminal afterwards).
[[noreturn]] void WindowError(std::uint8_t Code, std::uint8_t Value);
