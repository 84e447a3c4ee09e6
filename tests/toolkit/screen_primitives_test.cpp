/*
 * Checks the direct cell writers, the window-relative writers, cursor control, key codes and
 * string helpers against a screen held in memory. SetUp starts a new headless screen and then
 * calls InitVideo before each test, so none depends on what another left behind. The calls under
 * test change cells, cursor or attribute; TextAt, CharAt and AttrAt then read cells by absolute
 * column and row, while WhereX and WhereY count from the current window.
 */
#include "toolkit/screen_primitives.h"

#include "platform/screen/keyboard.h"
#include "toolkit_fixture.h"

namespace {

using Primitives = ToolkitTest;

TEST_F(Primitives, InitVideoTakesTheColourPathOnAVga) {
  EXPECT_TRUE(EgaActive());
  EXPECT_EQ(VideoBuffer, screen::VideoMemory());
  EXPECT_EQ(CursorStart, 6);
  EXPECT_EQ(CursorEnd, 7);
  EXPECT_FALSE(screen::CursorHidden());
  EXPECT_EQ(screen::CursorStartLine(), 6);
}

TEST_F(Primitives, InitVideoOnAMonochromeAdapter) {
  // InitVideo looks at the adapter when it is called, so it must run again after the restart;
  // otherwise the colour values 6 and 7 would remain.
  screen::StartHeadless({.monochrome = true});
  InitVideo();
  EXPECT_FALSE(EgaActive());
  EXPECT_EQ(CursorStart, 12);
  EXPECT_EQ(CursorEnd, 13);
  EXPECT_EQ(screen::CursorEndLine(), 13);
}

TEST_F(Primitives, WriteStrAttrWritesAbsoluteCellsWithoutTheCursor) {
  // Selected only to show that WriteStrAttr ignores it. This also puts the cursor at column 10,
  // where it must still be after the write.
  screen::Window(10, 10, 20, 20);
  WriteStrAttr(79, 3, "abc", 0x1F);  // past column 80 lands on the next row
  EXPECT_EQ(screen::TextAt(79, 3, 2), "ab");
  EXPECT_EQ(screen::CharAt(1, 4), 'c');
  EXPECT_EQ(screen::AttrAt(1, 4), 0x1F);
  EXPECT_EQ(screen::CursorColumn(), 10);
  WriteStrAttr(5, 5, "", 0x1F);
  EXPECT_EQ(screen::AttrAt(5, 5), 0x07);
}

TEST_F(Primitives, DirectWritesNeverLeaveTheBuffer) {
  std::string before = Snapshot();
  // A cell's offset is ((row - 1) * 80 + column - 1) * 2, so 255,255 starts at byte 41148, past
  // the end of the buffer.
  WriteStrAttr(255, 255, std::string(255, 'x'), 0x1F);
  PaintAttr(255, 1, 255, 0x70);
  PokeCell(0, 0, 'x', 0x1F);  // offset -162: dropped
  PokeCell(-100, 1, 'x', 0x1F);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Primitives, PaintAttrRecoloursWindowRelativeCellsOnly) {
  WriteStrAttr(1, 13, std::string(80, 'q'), 0x07);
  screen::Window(21, 11, 40, 20);
  PaintAttr(3, 1, 1, 0x70);
  EXPECT_EQ(screen::AttrAt(21, 13), 0x70);
  EXPECT_EQ(screen::AttrAt(20, 13), 0x07);
  EXPECT_EQ(screen::AttrAt(22, 13), 0x07);
  EXPECT_EQ(screen::CharAt(21, 13), 'q');
  PaintAttr(3, 5, 4, 0x70);  // FromCol above ToCol: nothing
  EXPECT_EQ(screen::AttrAt(25, 13), 0x07);
  // Columns 15 to 30 become 35 to 50, although the window ends at column 40.
  PaintAttr(3, 15, 30, 0x4F);  // not clipped to the window
  EXPECT_EQ(screen::AttrAt(50, 13), 0x4F);
}

TEST_F(Primitives, WriteAtRestoresCursorAndAttributeAfterWrapping) {
  screen::Window(11, 6, 20, 10);
  screen::GotoXY(4, 2);
  screen::SetTextAttr(0x1E);
  WriteAt(8, 1, "wrapping", 0x4F);
  EXPECT_EQ(screen::TextAt(18, 6, 3), "wra");
  EXPECT_EQ(screen::TextAt(11, 7, 5), "pping");
  EXPECT_EQ(screen::AttrAt(11, 7), 0x4F);
  EXPECT_EQ(screen::WhereX(), 4);
  EXPECT_EQ(screen::WhereY(), 2);
  EXPECT_EQ(screen::TextAttr(), 0x1E);
}

TEST_F(Primitives, WriteAtOutsideTheWindowStartsAtTheCursor) {
  screen::Window(11, 6, 20, 10);
  screen::GotoXY(2, 3);
  // Column 11 lies outside the 10-column window, so the move is dropped and the text starts at the
  // cursor: 2,3 in the window is 12,8 on the screen.
  WriteAt(11, 1, "x", 0x4F);
  EXPECT_EQ(screen::CharAt(12, 8), 'x');
}

TEST_F(Primitives, WriteAtUsesTheFirst80Characters) {
  WriteAt(1, 1, std::string(80, 'a') + std::string(20, 'b'), 0x07);
  EXPECT_EQ(screen::RowText(1), std::string(80, 'a'));
  EXPECT_EQ(screen::RowText(2), std::string(80, ' '));
}

TEST_F(Primitives, FillWindowOnTheBottomRowDoesNotScroll) {
  PaintPattern();
  std::string rowAbove = screen::RowText(19);
  screen::Window(41, 20, 80, 25);
  screen::GotoXY(3, 4);
  screen::SetTextAttr(0x1E);
  // The last cell, 80,25, is where an ordinary write would move the cursor on and scroll the
  // window, so rows 20 to 25 must each be full.
  FillWindow(0xB1, 0x17);
  EXPECT_EQ(screen::RowText(19), rowAbove);
  for (int row = 20; row <= 25; ++row) {
    EXPECT_EQ(screen::TextAt(41, row, 40), std::string(40, '\xB1')) << row;
    EXPECT_EQ(screen::AttrAt(80, row), 0x17);
  }
  EXPECT_EQ(screen::WhereX(), 3);
  EXPECT_EQ(screen::WhereY(), 4);
  EXPECT_EQ(screen::TextAttr(), 0x1E);
}

TEST_F(Primitives, FillWindowOnOneRow) {
  screen::Window(5, 25, 9, 25);
  FillWindow('#', 0x70);
  EXPECT_EQ(screen::TextAt(4, 25, 7), " ##### ");
  EXPECT_EQ(screen::AttrAt(9, 25), 0x70);
  EXPECT_EQ(screen::RowText(24), std::string(80, ' '));
}

TEST_F(Primitives, CursorVisibilityAndShape) {
  CursorOff();
  EXPECT_TRUE(screen::CursorHidden());
  // 20h is bit 5 of the start line, the VGA bit that hides the cursor; CursorStart keeps the real
  // shape for CursorOn.
  EXPECT_EQ(screen::CursorStartLine(), 0x20);
  CursorOn();
  EXPECT_EQ(screen::CursorStartLine(), 6);
  SetCursorShape(0, 7);
  EXPECT_EQ(CursorStart, 0);
  EXPECT_FALSE(screen::CursorHidden());
  EXPECT_EQ(screen::CursorStartLine(), 0);
  CursorOff();
  CursorOn();
  EXPECT_EQ(screen::CursorStartLine(), 0);  // the stored shape comes back
  SetBorder(4);
  EXPECT_EQ(screen::BorderColor(), 4);
}

TEST_F(Primitives, ReadKeyCodeMapsExtendedAndOrdinaryKeys) {
  // A zero character marks an extended key, given as scan code + 128: 48h is 72, so 200.
  // Characters from 80h up become 127, while 7Eh passes unchanged.
  for (auto [key, code] : {std::pair{screen::BiosKey{0, 0x48}, 200}, {{0, 0x3B}, 187},
                           {{0, 0x44}, 196}, {{13, 0x1C}, 13}, {{27, 0x01}, 27},
                           {{'a', 0x1E}, 'a'}, {{0x7E, 0x29}, 0x7E}, {{0xE9, 0}, 127},
                           {{0x80, 0}, 127}, {{0xFF, 0}, 127}}) {
    SCOPED_TRACE("key code " + std::to_string(code));
    screen::QueueKey(key);
    EXPECT_EQ(ReadKeyCode(), code);
  }
}

TEST_F(Primitives, ReadKeyCodeGivesTheTerminalsBytesThroughTheKeyboard) {
  // Up, F1, F10, Enter, Backspace and Escape. The lone 1Bh comes last, since bytes after it could
  // make it the start of a sequence.
  screen::PushTerminalBytes("\x1b[A\x1bOP\x1b[21~\r\x7f\x1b");
  std::vector<int> codes;
  while (screen::KeysLeft() > 0) codes.push_back(ReadKeyCode());
  EXPECT_EQ(codes, (std::vector<int>{200, 187, 196, 13, 8, 27}));
  // Outside UTF-8 a byte above 7Fh is a code page 437 character, which
  // ReadKeyCode gives as 7Fh like every character outside ASCII.
  screen::StartHeadless({.utf8Input = false});
  InitVideo();
  screen::PushTerminalBytes("\x82");
  EXPECT_EQ(ReadKeyCode(), 0x7F);
}

TEST_F(Primitives, StringHelpers) {
  EXPECT_EQ(TrimRight("word   "), "word");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(TrimRight(""), "");
  EXPECT_EQ(TrimRight("two words "), "two words");
  EXPECT_EQ(TrimRight("tab\t"), "tab\t");
  EXPECT_EQ(RepeatChar(0xB1, 0), "");
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('x', 255).size(), 255u);
}

}  // namespace
