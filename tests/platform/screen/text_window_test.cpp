/*
 * Drives the text window routines on the headless screen and reads the result back from the video
 * buffer, the cursor and the counters. Window coordinates are relative and start at 1, while
 * TextAt, AttrAt and CursorColumn use screen coordinates. Keys are queued beforehand and time
 * passes only through Delay, so no test waits for a user or a real clock.
 */
#include "platform/screen/text_window.h"

#include <gtest/gtest.h>

#include "platform/screen/headless.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/video_buffer.h"

namespace {

class TextWindow : public ::testing::Test {
 protected:
  // The tests count on a fresh start: counters at zero, the full screen as window and attribute
  // 0x07.
  void SetUp() override { screen::StartHeadless(); }
};

TEST_F(TextWindow, WindowAcceptsOnlyRectanglesOnTheScreen) {
  screen::Window(10, 5, 20, 8);
  EXPECT_EQ(screen::CursorColumn(), 10);
  EXPECT_EQ(screen::CursorRow(), 5);
  // Each rectangle breaks one rule: left 0, left past right, right 81, top 0, top past bottom,
  // bottom 26. A refused call leaves the former window as it was.
  for (auto [l, t, r, b] : {std::array{0, 1, 10, 10}, {5, 1, 4, 10}, {1, 1, 81, 10},
                            {1, 0, 10, 10}, {1, 9, 10, 8}, {1, 1, 10, 26}}) {
    screen::Window(l, t, r, b);
    EXPECT_EQ(screen::WindowLeft(), 10);
    EXPECT_EQ(screen::WindowBottom(), 8);
  }
}

TEST_F(TextWindow, GotoXYIsRelativeAndIgnoresCellsOutside) {
  screen::Window(10, 5, 20, 8);
  screen::GotoXY(3, 2);
  EXPECT_EQ(screen::WhereX(), 3);
  EXPECT_EQ(screen::WhereY(), 2);
  // Column 3 of a window starting at 10 is screen column 10 + 3 - 1 = 12.
  EXPECT_EQ(screen::CursorColumn(), 12);
  // The window is 11 columns by 4 rows, so each of these is just outside; the cursor stays put and
  // is not clamped to the edge.
  screen::GotoXY(12, 1);
  screen::GotoXY(1, 5);
  screen::GotoXY(0, 1);
  EXPECT_EQ(screen::WhereX(), 3);
  EXPECT_EQ(screen::WhereY(), 2);
}

TEST_F(TextWindow, WriteWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  screen::Window(10, 5, 13, 6);  // 4 columns, 2 rows
  screen::SetTextAttr(0x1F);
  screen::Write("abcdefghij");
  // "abcd" scrolled away, "efgh" moved up, "ij" on the new bottom row.
  EXPECT_EQ(screen::TextAt(9, 5, 6), " efgh ");
  // Reading from column 9 to 14 takes in one cell on each side, which shows that neither wrapping
  // nor scrolling touches cells outside the window.
  EXPECT_EQ(screen::TextAt(9, 6, 6), " ij   ");
  EXPECT_EQ(screen::AttrAt(13, 6), 0x1F);  // new bottom row blank in the attribute
  EXPECT_EQ(screen::AttrAt(14, 6), 0x07);
  EXPECT_EQ(screen::WhereX(), 3);
  EXPECT_EQ(screen::WhereY(), 2);
}

TEST_F(TextWindow, ControlCharactersAct) {
  // The carriage return lets c overwrite a, the line feed goes down a row, and after the backspace
  // x lands in column 1. The bell takes no cell.
  screen::Write("ab\rc\n\x08\x07x");
  EXPECT_EQ(screen::TextAt(1, 1, 3), "cb ");
  EXPECT_EQ(screen::TextAt(1, 2, 2), "x ");
  EXPECT_EQ(screen::Counters().bells, 1);
}

// The headless clock is the sum of the delays: bells closer than 100 ms of
// it are not sounded, and the text around them is written all the same.
TEST_F(TextWindow, AtMostOneBellPer100Ms) {
  screen::Write("a\a\a\ab");
  EXPECT_EQ(screen::Counters().bells, 1);
  screen::Delay(99);
  // The bell refused at 99 ms does not restart the interval: one more millisecond makes 100 since
  // the last sounded bell, and the next one sounds.
  screen::Write("\a");
  EXPECT_EQ(screen::Counters().bells, 1);
  screen::Delay(1);
  screen::Write("\a\a");
  EXPECT_EQ(screen::Counters().bells, 2);
  EXPECT_EQ(screen::TextAt(1, 1, 3), "ab ");
}

TEST_F(TextWindow, ClearingUsesTheCurrentAttribute) {
  screen::Write("xxxxx");
  screen::Window(2, 1, 4, 2);
  screen::SetTextAttr(0x4E);
  // Window column 2 is screen column 3, so ClrEol blanks columns 3 and 4, stops at the window's
  // edge and leaves the cursor; ClrScr moves it home.
  screen::GotoXY(2, 1);
  screen::ClrEol();
  EXPECT_EQ(screen::TextAt(1, 1, 5), "xx  x");
  EXPECT_EQ(screen::AttrAt(3, 1), 0x4E);
  EXPECT_EQ(screen::WhereX(), 2);
  screen::ClrScr();
  EXPECT_EQ(screen::TextAt(1, 1, 5), "x   x");
  EXPECT_EQ(screen::AttrAt(2, 2), 0x4E);
  EXPECT_EQ(screen::WhereX(), 1);
  EXPECT_EQ(screen::WhereY(), 1);
}

TEST_F(TextWindow, WritingPastTheBottomRowScrolls) {
  screen::Window(1, 1, 3, 3);
  // The ninth character fills the last cell, and that alone scrolls, without waiting for a tenth.
  screen::Write("aaabbbccc");  // third row fills, cursor would scroll: no
  EXPECT_EQ(screen::TextAt(1, 1, 3), "bbb");  // writing past the bottom scrolled
}

TEST_F(TextWindow, ColoursKeepTheOtherBits) {
  screen::SetTextAttr(0x17);
  screen::TextColor(14);
  EXPECT_EQ(screen::TextAttr(), 0x1E);
  // 20 gives colour 4 plus the blink bit: 0x80 + 0x10 + 4 = 0x94.
  screen::TextColor(16 + 4);  // above 15: blink
  EXPECT_EQ(screen::TextAttr(), 0x94);
  // Only three bits hold the background, so 10 becomes 2, and blink and foreground stay: 0x80 +
  // 0x20 + 4 = 0xA4.
  screen::TextBackground(10);
  EXPECT_EQ(screen::TextAttr(), 0xA4);
}

TEST_F(TextWindow, ReadKeyGivesExtendedKeysInTwoHalves) {
  // 200 is 0x48 with bit 7 set, an extended key: ReadKey gives 0 first and the scan code on the
  // next call. With the queue empty it throws instead of waiting.
  screen::PushKeys({200, 'a'});
  EXPECT_TRUE(screen::KeyPressed());
  EXPECT_EQ(screen::ReadKey(), 0);
  EXPECT_TRUE(screen::KeyPressed());  // the second half waits
  EXPECT_EQ(screen::ReadKey(), 0x48);
  EXPECT_EQ(screen::ReadKey(), 'a');
  EXPECT_FALSE(screen::KeyPressed());
  EXPECT_THROW(screen::ReadKey(), screen::OutOfKeys);
}

TEST_F(TextWindow, DelaysAndTones) {
  screen::Delay(0);
  EXPECT_EQ(screen::Counters().delays, 0);
  screen::Delay(10);
  EXPECT_EQ(screen::Counters().delayedMs, 10u);
  screen::Sound(18);
  screen::Sound(750);
  screen::NoSound();
  // The tone of 18 leaves no entry, and NoSound is recorded as 0.
  EXPECT_EQ(screen::Counters().tones, (std::vector<unsigned>{750, 0}));
}

TEST(VideoBuffer, CellsOutsideTheBufferAreDroppedAndReadBlank) {
  screen::StartHeadless();
  screen::PutCell(81, 1, 'x', 0x1F);
  screen::PutCell(1, screen::kBufferRows + 1, 'x', 0x1F);
  screen::PutCell(0, 0, 'x', 0x1F);
  // Column 81 must not run on into the first cell of the next row.
  EXPECT_EQ(screen::CharAt(1, 2), ' ');
  EXPECT_EQ(screen::CharAt(200, 200), ' ');
  EXPECT_EQ(screen::AttrAt(-5, 3), 0x07);
}

}  // namespace
