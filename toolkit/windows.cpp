#include "toolkit/windows.h"

#include <cstring>
#include <string>

#include "platform/screen/program_end.h"
#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"
#include "toolkit/screen_primitives.h"

std::array<WindowLevel, kMaxWindows> WindowStack;
std::uint8_t WindowCount = 0;

const std::uint8_t FrameChars[7][6] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}, {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
};

const std::uint8_t ShadowAttr[5] = {0x00, 0x00, 0x00, 0x08, 0x08};

namespace {

constexpr int kFrameTypes = 7;
constexpr int kShadowTypes = 5;

// Where the text window and cursor stood when the first window opened.
struct StartState {
  std::uint8_t Attr = 0x07;
  int Col = 1;
  int Row = 1;
};
StartState Start;

constexpr int kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3;
constexpr int kHorizontal = 4, kVertical = 5;

void FullScreen() { screen::Window(1, 1, screen::kColumns, screen::kRows); }

WindowLevel& TopLevel() { return WindowStack[WindowCount - 1]; }

void ClearAtOnce(int X1, int Y1, int X2, int Y2) {
  screen::Window(X1, Y1, X2, Y2);
  screen::ClrScr();
}

// A rectangle grows from the box's centre by one cell a side per step, each
// step cleared after a short wait, until every side has reached the box.
void ClearExploding(int X1, int Y1, int X2, int Y2) {
  int cx1 = X1 + (X2 - X1) / 2;
  int cy1 = Y1 + (Y2 - Y1) / 2;
  int cx2 = cx1 + 1;
  int cy2 = cy1 + 1;
  for (;;) {
    screen::Delay(3);
    screen::Window(cx1, cy1, cx2, cy2);
    screen::ClrScr();
    if (cx1 > X1) --cx1;
    if (cy1 > Y1) --cy1;
    if (cx2 < X2) ++cx2;
    if (cy2 < Y2) ++cy2;
    if (cx1 <= X1 && cy1 <= Y1 && cx2 >= X2 && cy2 >= Y2) break;
  }
}

void DrawShadow(int X1, int Y1, int X2, int Y2, std::uint8_t ShadowType) {
  if (ShadowType == 0) return;
  std::uint8_t attr = ShadowAttr[ShadowType];
  bool left = ShadowType == 1 || ShadowType == 3;
  int shift = left ? -2 : 2;
  for (int col = X1 + shift; col <= X2 + shift; ++col) PokeAttr(col, Y2 + 1, attr);
  int side = left ? X1 - 2 : X2 + 1;
  for (int row = Y1 + 1; row <= Y2; ++row) {
    PokeAttr(side, row, attr);
    PokeAttr(side + 1, row, attr);
  }
}

void DrawFrame(int X1, int Y1, int X2, int Y2, std::uint8_t FrameType, std::uint8_t FrameAttr) {
  const std::uint8_t* set = FrameChars[FrameType];
  PokeCell(X1, Y1, set[kTopLeft], FrameAttr);
  PokeCell(X2, Y1, set[kTopRight], FrameAttr);
  PokeCell(X1, Y2, set[kBottomLeft], FrameAttr);
  PokeCell(X2, Y2, set[kBottomRight], FrameAttr);
  for (int col = X1 + 1; col <= X2 - 1; ++col) {
    PokeCell(col, Y1, set[kHorizontal], FrameAttr);
    PokeCell(col, Y2, set[kHorizontal], FrameAttr);
  }
  for (int row = Y1 + 1; row <= Y2 - 1; ++row) {
    PokeCell(X1, row, set[kVertical], FrameAttr);
    PokeCell(X2, row, set[kVertical], FrameAttr);
  }
}

// Writes " Title " on the frame of box by the placement of TitlePos.
void PlaceTitle(const WindowRec& box, std::string_view Title, std::uint8_t TitlePos,
                std::uint8_t Attr) {
  Title = Title.substr(0, 80);
  int L = static_cast<int>(Title.size());
  if (TitlePos > 5) WindowError(2, TitlePos);
  int row = TitlePos < 3 ? box.Y1 : box.Y2;
  int col = box.X1 + 3;
  if (TitlePos % 3 == 1) col = box.X1 + (box.X2 - box.X1) / 2 - (L + 2) / 2;
  if (TitlePos % 3 == 2) col = box.X2 - 3 - L;
  std::string padded = " " + std::string(Title) + " ";
  FullScreen();
  WriteAt(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), padded, Attr);
}

void SaveScreen(WindowLevel& level) {
  level.Saved = std::make_unique<SavedScreen>();
  std::memcpy(level.Saved->data(), VideoBuffer, kSavedScreenBytes);
}

void RestoreScreen(WindowLevel& level) {
  std::memcpy(VideoBuffer, level.Saved->data(), kSavedScreenBytes);
  level.Saved.reset();
}

std::string ErrorText(std::uint8_t Code, std::uint8_t Value) {
  std::string number = std::to_string(Value) + ")";
  switch (Code) {
    case 2: return "Invalid title position (" + number;
    case 3: return "Too many windows open at once";
    case 4: return "Invalid shadow type (" + number;
    case 5: return "Invalid Frame type (" + number;
    case 6: return "First letters of menu entries not unique";
    default: return "";
  }
}

void OpenOnStack(std::uint8_t X, std::uint8_t Y, std::uint8_t X2, std::uint8_t Y2,
                 std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
                 std::uint8_t FrameAttr, std::string_view Title, std::uint8_t TitlePos,
                 std::uint8_t TitleAttr, std::uint8_t ShadowType) {
  if (WindowCount == 0) Start = {screen::TextAttr(), screen::WhereX(), screen::WhereY()};
  if (WindowCount == kMaxWindows) WindowError(3, 0);
  ++WindowCount;
  TopLevel().Rec = WindowRec{X, Y, X2, Y2, Attr};
  SaveScreen(TopLevel());
  if (FrameType > 0) DrawBox(X, Y, X2, Y2, Attr, Effect, FrameType, FrameAttr, ShadowType);
  if (!Title.empty()) WindowTitle(Title, TitlePos, TitleAttr);
  SelectWindow(X, Y, X2, Y2, Attr);
}

void DrawBoxOnly(std::uint8_t X, std::uint8_t Y, std::uint8_t X2, std::uint8_t Y2,
                 std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
                 std::uint8_t FrameAttr, std::string_view Title, std::uint8_t TitlePos,
                 std::uint8_t TitleAttr, std::uint8_t ShadowType) {
  int col = screen::WhereX();
  int row = screen::WhereY();
  std::uint8_t attr = screen::TextAttr();
  DrawBox(X, Y, X2, Y2, Attr, Effect, FrameType, FrameAttr, ShadowType);
  if (!Title.empty()) PlaceTitle(WindowRec{X, Y, X2, Y2, Attr}, Title, TitlePos, TitleAttr);
  FullScreen();
  screen::GotoXY(col, row);
  screen::SetTextAttr(attr);
}

}  // namespace

void OpenWindow(std::uint8_t Mode, std::uint8_t X, std::uint8_t Y, std::uint8_t Width,
                std::uint8_t Height, std::uint8_t Attr, std::uint8_t Effect,
                std::uint8_t FrameType, std::uint8_t FrameAttr, std::string_view Title,
                std::uint8_t TitlePos, std::uint8_t TitleAttr, std::uint8_t ShadowType) {
  Title = Title.substr(0, 80);
  auto X2 = static_cast<std::uint8_t>(X + Width - 1);
  auto Y2 = static_cast<std::uint8_t>(Y + Height - 1);
  if (Mode == 1)
    OpenOnStack(X, Y, X2, Y2, Attr, Effect, FrameType, FrameAttr, Title, TitlePos, TitleAttr,
                ShadowType);
  else if (Mode == 0)
    DrawBoxOnly(X, Y, X2, Y2, Attr, Effect, FrameType, FrameAttr, Title, TitlePos, TitleAttr,
                ShadowType);
}

void CloseWindow() {
  if (WindowCount == 0) return;
  RestoreScreen(TopLevel());
  --WindowCount;
  if (WindowCount > 0) {
    const WindowRec& rec = TopLevel().Rec;
    SelectWindow(rec.X1, rec.Y1, rec.X2, rec.Y2, rec.Attr);
    return;
  }
  FullScreen();
  screen::SetTextAttr(Start.Attr);
  screen::GotoXY(Start.Col, Start.Row);
}

void WindowTitle(std::string_view Title, std::uint8_t TitlePos, std::uint8_t Attr) {
  if (WindowCount == 0) return;
  const WindowRec& rec = TopLevel().Rec;
  PlaceTitle(rec, Title, TitlePos, Attr);
  screen::Window(rec.X1 + 1, rec.Y1 + 1, rec.X2 - 1, rec.Y2 - 1);
}

void DrawBox(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
             std::uint8_t Attr, std::uint8_t Effect, std::uint8_t FrameType,
             std::uint8_t FrameAttr, std::uint8_t ShadowType) {
  screen::SetTextAttr(Attr);
  if (Effect == 0) ClearAtOnce(X1, Y1, X2, Y2);
  if (Effect == 1) ClearExploding(X1, Y1, X2, Y2);
  FullScreen();
  if (ShadowType >= kShadowTypes) WindowError(4, ShadowType);
  DrawShadow(X1, Y1, X2, Y2, ShadowType);
  if (FrameType >= kFrameTypes) WindowError(5, FrameType);
  DrawFrame(X1, Y1, X2, Y2, FrameType, FrameAttr);
}

void SelectWindow(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
                  std::uint8_t Attr) {
  screen::Window(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1);
  screen::GotoXY(1, 1);
  screen::SetTextAttr(Attr);
}

void WindowError(std::uint8_t Code, std::uint8_t Value) {
  FullScreen();
  screen::GotoXY(1, 1);
  screen::SetTextAttr(0x07);
  std::string message = "ERROR: " + ErrorText(Code, Value);
  screen::Write(message);
  screen::LeaveMessage(message);
  screen::Halt(0);
}
