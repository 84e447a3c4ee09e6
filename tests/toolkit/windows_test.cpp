/*
 * Checks OpenWindow, CloseWindow and WindowTitle by reading cells back from a headless screen and
 * by comparing whole-screen snapshots. Saved windows form a stack: OpenWindow keeps the screen
 * beneath and raises WindowCount, and CloseWindow takes the newest one off, puts the cells back
 * and selects the interior of the window below, or the full screen when none is left. Tests that
 * paint a pattern first can tell a restored or untouched cell from a blank one. Argument errors
 * end the program by an exception, which ExitCodeOf turns into an exit code.
 */
#include "toolkit/windows.h"

#include "toolkit_fixture.h"

namespace {

using Windows = ToolkitTest;

void OpenPlain(std::uint8_t x, std::uint8_t y, std::uint8_t attr = 0x1F) {
  OpenWindow({.x = x, .y = y, .width = 20, .height = 6, .attr = attr, .frame = Frame::Single,
              .frameAttr = attr, .titleAttr = attr});
}

TEST_F(Windows, ExampleWindowCellByCell) {
  PaintPattern();
  std::string before = Snapshot();
  OpenWindow({.x = 20, .y = 10, .width = 40, .height = 8, .attr = 0x1F, .effect = Effect::Explode,
              .frame = Frame::DoubleTopBottom, .frameAttr = 0x1B, .title = "Title",
              .titleAttr = 0x1E, .shadow = Shadow::Grey});
  // Frame: single vertical, double horizontal, columns 20..59, rows 10..17.
  EXPECT_EQ(screen::CharAt(20, 10), 0xD5);
  EXPECT_EQ(screen::CharAt(59, 10), 0xB8);
  EXPECT_EQ(screen::CharAt(20, 17), 0xD4);
  EXPECT_EQ(screen::CharAt(59, 17), 0xBE);
  EXPECT_EQ(screen::TextAt(21, 10, 2), "\xCD\xCD");
  EXPECT_EQ(screen::TextAt(21, 17, 38), std::string(38, '\xCD'));
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(screen::CharAt(20, row), 0xB3);
    EXPECT_EQ(screen::CharAt(59, row), 0xB3);
    EXPECT_EQ(screen::AttrAt(20, row), 0x1B);
    // Interior cleared in 1Fh.
    EXPECT_EQ(screen::TextAt(21, row, 38), std::string(38, ' ')) << row;
    for (int col = 21; col <= 58; ++col) ASSERT_EQ(screen::AttrAt(col, row), 0x1F);
  }
  // Title: one blank either side, from column 23 of row 10.
  EXPECT_EQ(screen::TextAt(23, 10, 7), " Title ");
  EXPECT_EQ(screen::AttrAt(23, 10), 0x1E);
  EXPECT_EQ(screen::AttrAt(29, 10), 0x1E);
  EXPECT_EQ(screen::CharAt(30, 10), 0xCD);
  // Shadow: row 18 columns 22..61, columns 60..61 on rows 11..17, 08h, with
  // the characters beneath kept.
  for (int col = 1; col <= 80; ++col) {
    // The shadow row is the box shifted two columns right: 20 + 2 = 22 to 59 + 2 = 61. In the
    // snapshot row 18 starts at cell 17 * 80, and each cell is a character byte followed by an
    // attribute byte.
    bool shadowed = col >= 22 && col <= 61;
    EXPECT_EQ(screen::AttrAt(col, 18), shadowed ? 0x08 : static_cast<std::uint8_t>(before[(17 * 80 + col - 1) * 2 + 1])) << col;
    EXPECT_EQ(screen::CharAt(col, 18), static_cast<std::uint8_t>(before[(17 * 80 + col - 1) * 2]));
  }
  for (int row = 11; row <= 17; ++row) {
    EXPECT_EQ(screen::AttrAt(60, row), 0x08);
    EXPECT_EQ(screen::AttrAt(61, row), 0x08);
    // Pattern attributes in column 62 run from 3Dh to 43h on these rows, so 08h here could only
    // come from a shadow three columns wide.
    EXPECT_NE(screen::AttrAt(62, row), 0x08);
  }
  EXPECT_NE(screen::AttrAt(60, 10), 0x08);
  // The interior is the text window, cursor at its 1,1, attribute current.
  EXPECT_EQ(screen::WindowLeft(), 21);
  EXPECT_EQ(screen::WindowTop(), 11);
  EXPECT_EQ(screen::WindowRight(), 58);
  EXPECT_EQ(screen::WindowBottom(), 16);
  EXPECT_EQ(screen::CursorColumn(), 21);
  EXPECT_EQ(screen::CursorRow(), 11);
  EXPECT_EQ(screen::TextAttr(), 0x1F);
  EXPECT_EQ(WindowCount, 1);
  // The exploding effect waited 3 ms per step.
  EXPECT_GT(screen::Counters().delays, 1);
  CloseWindow();
  EXPECT_EQ(Snapshot(), before);
}

// The box opens once with the default effect and once exploding, on the same blank background
// since the first is closed in between. The steps must end in exactly the same cells, frame and
// shadow included.
TEST_F(Windows, ExplodingAndPlainClearingGiveTheSameBox) {
  OpenWindow({.x = 3, .y = 4, .width = 11, .height = 5, .attr = 0x1F, .frame = Frame::Double,
              .frameAttr = 0x1B, .shadow = Shadow::Black});
  std::string plain = Snapshot();
  CloseWindow();
  OpenWindow({.x = 3, .y = 4, .width = 11, .height = 5, .attr = 0x1F, .effect = Effect::Explode,
              .frame = Frame::Double, .frameAttr = 0x1B, .shadow = Shadow::Black});
  EXPECT_EQ(Snapshot(), plain);
}

TEST_F(Windows, LeftShadowAndOtherEffects) {
  PaintPattern();
  std::string before = Snapshot();
  OpenWindow({.x = 10, .y = 5, .width = 10, .height = 4, .attr = 0x1F, .effect = Effect::NoClear,
              .frame = Frame::Single, .frameAttr = 0x1B,
              .shadow = Shadow::BlackLeft});  // effect 2: no clearing
  EXPECT_EQ(screen::CharAt(12, 6), static_cast<std::uint8_t>(before[(5 * 80 + 11) * 2]));
  // A left shadow is shifted two columns the other way: the box covers columns 10 to 19 and the
  // shadow row 8 to 17, so column 18 is untouched.
  for (int col = 8; col <= 17; ++col) EXPECT_EQ(screen::AttrAt(col, 9), 0x00);
  EXPECT_EQ(screen::AttrAt(18, 9), static_cast<std::uint8_t>(before[(8 * 80 + 17) * 2 + 1]));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(screen::AttrAt(8, row), 0x00);
    EXPECT_EQ(screen::AttrAt(9, row), 0x00);
  }
}

TEST_F(Windows, TitlePlacements) {
  struct Case { std::uint8_t pos; int col; int row; };
  // The box spans columns 10 to 69 and rows 3 to 9, and the title with its two blanks takes 16
  // cells. Placed right it fills 52 to 67, leaving one line character and the corner; placed left
  // it starts three columns in, at 13.
  for (Case c : {Case{0, 13, 3}, {1, 31, 3}, {2, 52, 3}, {3, 13, 9}, {4, 31, 9}, {5, 52, 9}}) {
    SCOPED_TRACE("title position " + std::to_string(c.pos));
    OpenWindow({.x = 10, .y = 3, .width = 60, .height = 7, .attr = 0x1F, .frame = Frame::Single,
                .frameAttr = 0x1B, .title = "fourteen chars",
                .titlePos = static_cast<TitlePos>(c.pos), .titleAttr = 0x1E});
    EXPECT_EQ(screen::TextAt(c.col, c.row, 16), " fourteen chars ") << int(c.pos);
    EXPECT_EQ(screen::CharAt(c.col - 1, c.row), 0xC4);
    CloseWindow();
  }
}

TEST_F(Windows, ArgumentErrorsEndTheProgramWithTheirText) {
  struct Case { std::uint8_t frame, shadow, titlePos; const char* text; };
  for (Case c : {Case{7, 0, 0, "ERROR: Invalid Frame type (7)"},
                 {1, 5, 0, "ERROR: Invalid shadow type (5)"},
                 {1, 0, 6, "ERROR: Invalid title position (6)"}}) {
    SCOPED_TRACE(c.text);
    screen::StartHeadless();
    InitVideo();
    // A small window is selected first to show that the message ignores it and goes to 1,1 of the
    // screen in 07h.
    screen::Window(5, 5, 20, 20);
    int code = ExitCodeOf([&] {
      OpenWindow({.x = 10, .y = 5, .width = 30, .height = 10, .attr = 0x1F,
                  .frame = static_cast<Frame>(c.frame), .frameAttr = 0x1B, .title = "T",
                  .titlePos = static_cast<TitlePos>(c.titlePos), .titleAttr = 0x1E,
                  .shadow = static_cast<Shadow>(c.shadow)});
    });
    // These errors end with exit code 0; -1 would mean that OpenWindow returned.
    EXPECT_EQ(code, 0) << c.text;
    std::string text = c.text;
    EXPECT_EQ(screen::TextAt(1, 1, static_cast<int>(text.size()) + 1), text + " ");
    EXPECT_EQ(screen::AttrAt(1, 1), 0x07);
    // No line end: the cursor stands right after the text.
    EXPECT_EQ(screen::CursorColumn(), static_cast<int>(text.size()) + 1);
    EXPECT_EQ(screen::CursorRow(), 1);
  }
}

// The two halves fix the order of drawing: clear, shadow, frame. A bad shadow ends the program
// with the box cleared but unframed, a bad frame with the shadow already there. The box ends at
// column 39 and row 14, so 41,15 is the shadow's last cell. Checking the arguments up front would
// change both results.
TEST_F(Windows, InvalidShadowStopsAfterClearingInvalidFrameAfterShadow) {
  ExitCodeOf([] {
    OpenWindow({.x = 10, .y = 5, .width = 30, .height = 10, .attr = 0x4F, .frame = Frame::Single,
                .frameAttr = 0x1B, .shadow = static_cast<Shadow>(9)});
  });
  EXPECT_EQ(screen::AttrAt(15, 8), 0x4F);  // cleared
  EXPECT_EQ(screen::CharAt(10, 5), ' ');   // no frame
  screen::StartHeadless();
  InitVideo();
  ExitCodeOf([] {
    OpenWindow({.x = 10, .y = 5, .width = 30, .height = 10, .attr = 0x4F,
                .frame = static_cast<Frame>(8), .frameAttr = 0x1B, .shadow = Shadow::Grey});
  });
  EXPECT_EQ(screen::AttrAt(41, 15), 0x08);  // shadow drawn
  EXPECT_EQ(screen::CharAt(10, 5), ' ');
}

TEST_F(Windows, TenWindowsOpenTheEleventhEndsTheProgram) {
  for (int i = 0; i < 10; ++i) OpenPlain(static_cast<std::uint8_t>(2 + 2 * i), static_cast<std::uint8_t>(2 + i));
  EXPECT_EQ(WindowCount, 10);
  int code = ExitCodeOf([] { OpenPlain(40, 15); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(screen::TextAt(1, 1, 37), "ERROR: Too many windows open at once ");
  EXPECT_EQ(WindowCount, 10);
}

TEST_F(Windows, NestedWindowsRestoreEverythingInReverseOrder) {
  PaintPattern();
  screen::Window(3, 3, 70, 20);
  screen::GotoXY(5, 6);
  screen::SetTextAttr(0x3E);
  std::string start = Snapshot();
  OpenWindow({.x = 5, .y = 4, .width = 30, .height = 10, .attr = 0x1F, .frame = Frame::Double,
              .frameAttr = 0x1B, .title = "One", .titlePos = TitlePos::TopCentre, .titleAttr = 0x1E,
              .shadow = Shadow::Grey});
  std::string afterFirst = Snapshot();
  OpenWindow({.x = 15, .y = 8, .width = 40, .height = 12, .attr = 0x4F, .effect = Effect::Explode,
              .frame = Frame::Single, .frameAttr = 0x4E, .title = "Two",
              .titlePos = TitlePos::BottomCentre, .titleAttr = 0x4E, .shadow = Shadow::GreyLeft});
  screen::Write("inside two");
  std::string afterSecond = Snapshot();
  // The third window, columns 30 to 49 and rows 2 to 21, lies across both others, so its close has
  // overlapping cells to put back.
  OpenWindow({.x = 30, .y = 2, .width = 20, .height = 20, .attr = 0x70, .frame = Frame::Solid,
              .frameAttr = 0x70, .shadow = Shadow::Black});
  CloseWindow();
  EXPECT_EQ(Snapshot(), afterSecond);
  CloseWindow();
  EXPECT_EQ(Snapshot(), afterFirst);
  // The first window's interior is current again, cursor at its top-left.
  EXPECT_EQ(screen::WindowLeft(), 6);
  EXPECT_EQ(screen::WindowTop(), 5);
  EXPECT_EQ(screen::WindowRight(), 33);
  EXPECT_EQ(screen::WindowBottom(), 12);
  EXPECT_EQ(screen::CursorColumn(), 6);
  EXPECT_EQ(screen::CursorRow(), 5);
  EXPECT_EQ(screen::TextAttr(), 0x1F);
  CloseWindow();
  EXPECT_EQ(Snapshot(), start);
  // Full screen, the start attribute and the start cursor numbers.
  EXPECT_EQ(screen::WindowLeft(), 1);
  EXPECT_EQ(screen::WindowBottom(), 25);
  // The cursor numbers are kept relative to the window: 5,6 stood for cell 7,8 in the window that
  // began at 3,3, and now stands for cell 5,6 of the full screen.
  EXPECT_EQ(screen::WhereX(), 5);
  EXPECT_EQ(screen::WhereY(), 6);
  EXPECT_EQ(screen::TextAttr(), 0x3E);
  CloseWindow();  // none open: nothing happens
  EXPECT_EQ(Snapshot(), start);
  EXPECT_EQ(WindowCount, 0);
}

TEST_F(Windows, FrameTypeZeroOnlySavesTheScreen) {
  PaintPattern();
  std::string before = Snapshot();
  // No frame is named, which leaves frame type 0: nothing is drawn, not even the shadow asked for.
  // Yet the screen is saved and the interior selected, so text written inside is undone by the
  // close.
  OpenWindow({.x = 10, .y = 5, .width = 30, .height = 10, .attr = 0x1F, .frameAttr = 0x1B,
              .shadow = Shadow::Grey});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(screen::WindowLeft(), 11);
  screen::Write("drawn inside");
  CloseWindow();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Windows, ModeZeroDrawsTheBoxOnly) {
  screen::Window(5, 5, 30, 20);
  screen::GotoXY(4, 3);
  screen::SetTextAttr(0x2A);
  // BoxOnly isn't counted as an open window, so no CloseWindow follows. Unlike a saved window, it
  // does draw frame type 0, as blanks in the frame attribute, and it ends with the full screen
  // selected and the old attribute and cursor numbers back.
  OpenWindow({.mode = WindowMode::BoxOnly, .x = 10, .y = 5, .width = 30, .height = 10, .attr = 0x1F,
              .frameAttr = 0x1B, .title = "Panel", .titlePos = TitlePos::TopRight,
              .titleAttr = 0x1E});
  EXPECT_EQ(WindowCount, 0);
  EXPECT_EQ(screen::CharAt(10, 5), ' ');
  EXPECT_EQ(screen::AttrAt(10, 5), 0x1B);  // blank frame in the frame attribute
  EXPECT_EQ(screen::TextAt(31, 5, 7), " Panel ");
  EXPECT_EQ(screen::WindowLeft(), 1);
  EXPECT_EQ(screen::WindowRight(), 80);
  EXPECT_EQ(screen::CursorColumn(), 4);
  EXPECT_EQ(screen::CursorRow(), 3);
  EXPECT_EQ(screen::TextAttr(), 0x2A);
}

TEST_F(Windows, OtherModesDoNothing) {
  PaintPattern();
  std::string before = Snapshot();
  // Frame, title position and shadow are all out of range, yet the program doesn't end: an unknown
  // mode returns before they are looked at.
  OpenWindow({.mode = static_cast<WindowMode>(2), .x = 10, .y = 5, .width = 30, .height = 10,
              .attr = 0x1F, .frame = static_cast<Frame>(9), .frameAttr = 0x1B,
              .titlePos = static_cast<TitlePos>(9), .shadow = static_cast<Shadow>(9)});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(WindowCount, 0);
}

TEST_F(Windows, FrameCharacterSets) {
  for (std::uint8_t type = 1; type <= 6; ++type) {
    OpenWindow({.x = 10, .y = 5, .width = 5, .height = 4, .attr = 0x1F,
                .frame = static_cast<Frame>(type), .frameAttr = 0x1B});
    // Each row of FrameChars holds the corners top left, top right, bottom left and bottom right,
    // then the horizontal and the vertical line.
    EXPECT_EQ(screen::CharAt(10, 5), FrameChars[type][0]);
    EXPECT_EQ(screen::CharAt(14, 5), FrameChars[type][1]);
    EXPECT_EQ(screen::CharAt(10, 8), FrameChars[type][2]);
    EXPECT_EQ(screen::CharAt(14, 8), FrameChars[type][3]);
    EXPECT_EQ(screen::CharAt(12, 8), FrameChars[type][4]);
    EXPECT_EQ(screen::CharAt(14, 6), FrameChars[type][5]);
    CloseWindow();
  }
  EXPECT_EQ(FrameChars[2][0], 0xC9);
  EXPECT_EQ(FrameChars[6][5], 0xB1);
}

TEST_F(Windows, WindowTitleWritesOnTheTopWindowAndReselectsItsInterior) {
  OpenPlain(10, 5);
  screen::GotoXY(5, 3);
  WindowTitle("x", TitlePos::BottomCentre, 0x1E);
  EXPECT_EQ(screen::TextAt(18, 10, 3), " x ");
  // WindowTitle doesn't keep the cursor: from 5,3 it goes to the interior's top left, cell 11,6.
  EXPECT_EQ(screen::CursorColumn(), 11);
  EXPECT_EQ(screen::CursorRow(), 6);
  CloseWindow();
  std::string before = Snapshot();
  WindowTitle("none open", TitlePos::TopLeft, 0x1E);  // no window: nothing to write on
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
