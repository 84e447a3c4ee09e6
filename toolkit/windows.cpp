/*
 * Opens and closes boxes over the text screen, last opened first closed. OpenWindow turns position
 * and size into corner coordinates; OpenOnStack then saves the screen, draws and confines the text
 * window to the interior, while DrawBoxOnly saves no screen, so CloseWindow cannot remove its box.
 * WindowStack and WindowCount are shared by all of this, and Start remembers where to return once
 * the stack is empty. Saving and restoring copy directly from and to VideoBuffer, so
 * StartScreenPrimitives must have run before a window opens.
 */
#include "toolkit/windows.h"

#include <cstring>
#include <string>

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
// Set when a window opens on an empty stack and used when the last one closes.
StartState Start;

constexpr int kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3;
constexpr int kHorizontal = 4, kVertical = 5;

void FullScreen() { screen::Window(1, 1, screen::kColumns, screen::kRows); }

// Needs at least one open window; with WindowCount 0 the index would be -1.
WindowLevel& TopLevel() { return WindowStack[WindowCount - 1]; }

void ClearAtOnce(int X1, int Y1, int X2, int Y2) {
  screen::Window(X1, Y1, X2, Y2);
  screen::ClrScr();
}

// A rectangle grows from the box's centre by one cell a side per step, each
// step cleared after a short wait, until every side has reached the box.
void ClearExploding(int X1, int Y1, int X2, int Y2) {
  // For columns 10 to 20 the rectangle starts at 15 to 16 and widens to 11 to 20 and then 10 to
  // 20. A side that reaches its edge waits there for the others.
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
    // The test follows the growth, so the last rectangle cleared may be one cell short of the box
    // on a side; DrawFrame then draws over that edge.
    if (cx1 <= X1 && cy1 <= Y1 && cx2 >= X2 && cy2 >= Y2) break;
  }
}

// Changes attributes only, so the text beneath stays readable in the shadow's colour. For a box in
// columns 10 to 20, a right shadow covers columns 12 to 22 below it and 21 to 22 beside it,
// starting one row down. The type indexes ShadowAttr, so DrawBox checks it first.
void DrawShadow(const WindowRec& box, Shadow shadow) {
  auto type = static_cast<std::uint8_t>(shadow);
  if (type == 0) return;
  std::uint8_t attr = ShadowAttr[type];
  bool left = shadow == Shadow::BlackLeft || shadow == Shadow::GreyLeft;
  int shift = left ? -2 : 2;
  for (int col = box.X1 + shift; col <= box.X2 + shift; ++col) PokeAttr(col, box.Y2 + 1, attr);
  int side = left ? box.X1 - 2 : box.X2 + 1;
  for (int row = box.Y1 + 1; row <= box.Y2; ++row) {
    PokeAttr(side, row, attr);
    PokeAttr(side + 1, row, attr);
  }
}

void DrawFrame(const WindowRec& box, Frame frame, std::uint8_t FrameAttr) {
  const std::uint8_t* set = FrameChars[static_cast<std::uint8_t>(frame)];
  PokeCell(box.X1, box.Y1, set[kTopLeft], FrameAttr);
  PokeCell(box.X2, box.Y1, set[kTopRight], FrameAttr);
  PokeCell(box.X1, box.Y2, set[kBottomLeft], FrameAttr);
  PokeCell(box.X2, box.Y2, set[kBottomRight], FrameAttr);
  for (int col = box.X1 + 1; col <= box.X2 - 1; ++col) {
    PokeCell(col, box.Y1, set[kHorizontal], FrameAttr);
    PokeCell(col, box.Y2, set[kHorizontal], FrameAttr);
  }
  for (int row = box.Y1 + 1; row <= box.Y2 - 1; ++row) {
    PokeCell(box.X1, row, set[kVertical], FrameAttr);
    PokeCell(box.X2, row, set[kVertical], FrameAttr);
  }
}

// Clears by the effect, then draws the shadow and the frame over the
// full screen; an unknown shadow or frame ends the program.
void DrawBox(const WindowRec& box, const WindowOptions& o) {
  screen::SetTextAttr(o.attr);
  if (o.effect == Effect::Clear) ClearAtOnce(box.X1, box.Y1, box.X2, box.Y2);
  if (o.effect == Effect::Explode) ClearExploding(box.X1, box.Y1, box.X2, box.Y2);
  // Clearing narrowed the text window to the box, so it is widened again here.
  FullScreen();
  auto shadow = static_cast<std::uint8_t>(o.shadow);
  if (shadow >= kShadowTypes) WindowError(WindowErrorCode::BadShadow, shadow);
  DrawShadow(box, o.shadow);
  auto frame = static_cast<std::uint8_t>(o.frame);
  // Has to come before DrawFrame, which uses the value as a row of FrameChars; WindowError does
  // not return.
  if (frame >= kFrameTypes) WindowError(WindowErrorCode::BadFrame, frame);
  DrawFrame(box, o.frame, o.frameAttr);
}

// The text window lies one cell inside the box on each side, so ordinary writing cannot touch the
// frame. The cursor starts at its top left.
void SelectWindow(const WindowRec& rec) {
  screen::Window(rec.X1 + 1, rec.Y1 + 1, rec.X2 - 1, rec.Y2 - 1);
  screen::GotoXY(1, 1);
  screen::SetTextAttr(rec.Attr);
}

// Writes " Title " on the frame of box by the placement of Pos.
void PlaceTitle(const WindowRec& box, std::string_view Title, TitlePos Pos, std::uint8_t Attr) {
  Title = Title.substr(0, 80);
  int L = static_cast<int>(Title.size());
  auto pos = static_cast<std::uint8_t>(Pos);
  if (pos > 5) WindowError(WindowErrorCode::BadTitlePos, pos);
  // Positions 0 to 2 are on the top edge and 3 to 5 on the bottom; the remainder by 3 gives left,
  // centre or right. For a box in columns 10 to 30 and a 4-letter title, the padded text starts at
  // column 13, 17 or 23.
  int row = pos < 3 ? box.Y1 : box.Y2;
  int col = box.X1 + 3;
  if (pos % 3 == 1) col = box.X1 + (box.X2 - box.X1) / 2 - (L + 2) / 2;
  if (pos % 3 == 2) col = box.X2 - 3 - L;
  std::string padded = " " + std::string(Title) + " ";
  // WriteAt counts from the text window's corner, so only with the full screen selected are row
  // and col absolute. The caller has to select its own window again.
  FullScreen();
  WriteAt(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), padded, Attr);
}

void SaveScreen(WindowLevel& level) {
  level.Saved = std::make_unique<SavedScreen>();
  std::memcpy(level.Saved->data(), VideoBuffer, kSavedScreenBytes);
}

// Needs a copy made by SaveScreen and frees it after use, so it works once per opening.
void RestoreScreen(WindowLevel& level) {
  std::memcpy(VideoBuffer, level.Saved->data(), kSavedScreenBytes);
  level.Saved.reset();
}

std::string ErrorText(WindowErrorCode Code, std::uint8_t Value) {
  // Carries the closing bracket for the texts that show a value: frame type 9 gives "Invalid Frame
  // type (9)".
  std::string number = std::to_string(Value) + ")";
  switch (Code) {
    case WindowErrorCode::BadTitlePos:
      return "Invalid title position (" + number;
    case WindowErrorCode::TooManyWindows:
      return "Too many windows open at once";
    case WindowErrorCode::BadShadow:
      return "Invalid shadow type (" + number;
    case WindowErrorCode::BadFrame:
      return "Invalid Frame type (" + number;
    case WindowErrorCode::MenuLettersRepeat:
      return "First letters of menu entries not unique";
  }
  return "";
}

void OpenOnStack(const WindowRec& box, std::string_view title, const WindowOptions& o) {
  if (WindowCount == 0) Start = {screen::TextAttr(), screen::WhereX(), screen::WhereY()};
  // Checked before the count goes up, since an eleventh level would lie outside WindowStack.
  if (WindowCount == kMaxWindows) WindowError(WindowErrorCode::TooManyWindows, 0);
  ++WindowCount;
  TopLevel().Rec = box;
  // Must precede all drawing, or closing the window would bring back its own box.
  SaveScreen(TopLevel());
  // Without a frame all of DrawBox is skipped, so the window gets no clearing and no shadow
  // either; SelectWindow still leaves a one-cell margin.
  if (o.frame != Frame::None) DrawBox(box, o);
  if (!title.empty()) WindowTitle(title, o.titlePos, o.titleAttr);
  SelectWindow(box);
}

void DrawBoxOnly(const WindowRec& box, std::string_view title, const WindowOptions& o) {
  int col = screen::WhereX();
  int row = screen::WhereY();
  std::uint8_t attr = screen::TextAttr();
  DrawBox(box, o);
  if (!title.empty()) PlaceTitle(box, title, o.titlePos, o.titleAttr);
  FullScreen();
  screen::GotoXY(col, row);
  screen::SetTextAttr(attr);
}

}  // namespace

void ResetWindowStack() {
  WindowCount = 0;
  for (WindowLevel& level : WindowStack) level.Saved.reset();
}

void OpenWindow(const WindowOptions& o) {
  std::string_view title = o.title.substr(0, 80);
  // Both corners belong to the box, hence the - 1: x 10 and width 17 give columns 10 to 26.
  WindowRec box{o.x, o.y, static_cast<std::uint8_t>(o.x + o.width - 1),
                static_cast<std::uint8_t>(o.y + o.height - 1), o.attr};
  if (o.mode == WindowMode::Stacked)
    OpenOnStack(box, title, o);
  else if (o.mode == WindowMode::BoxOnly)
    DrawBoxOnly(box, title, o);
}

void CloseWindow() {
  if (WindowCount == 0) return;
  // The level must be restored while WindowCount still points at it.
  RestoreScreen(TopLevel());
  --WindowCount;
  if (WindowCount > 0) {
    // The window beneath gets its area and colour back, but its cursor goes to the top left, not
    // to where it last stood.
    SelectWindow(TopLevel().Rec);
    return;
  }
  FullScreen();
  screen::SetTextAttr(Start.Attr);
  screen::GotoXY(Start.Col, Start.Row);
}

void WindowTitle(std::string_view Title, TitlePos Pos, std::uint8_t Attr) {
  if (WindowCount == 0) return;
  const WindowRec& rec = TopLevel().Rec;
  PlaceTitle(rec, Title, Pos, Attr);
  // Only the text window is set back here; OpenOnStack places the cursor afterwards through
  // SelectWindow.
  screen::Window(rec.X1 + 1, rec.Y1 + 1, rec.X2 - 1, rec.Y2 - 1);
}

// Callers rely on this not returning: their checks have no else branch, and the code after them
// assumes a valid value. The full screen is selected first so that the message lands at the
// screen's corner, not a window's.
void WindowError(WindowErrorCode Code, std::uint8_t Value) {
  FullScreen();
  screen::GotoXY(1, 1);
  screen::SetTextAttr(0x07);
  std::string message = "ERROR: " + ErrorText(Code, Value);
  screen::Write(message);
  EndProgram(message, 0);
}
