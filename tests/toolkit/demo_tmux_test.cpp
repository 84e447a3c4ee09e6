// The demonstration program on a real terminal (tmux): what the terminal
// shows, text and colours, is what the screen buffer holds, through menus,
// windows, a resize, and every way the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/screen/cp437.h"
#include "platform/screen/terminal_style.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
// Two bytes a cell, character then attribute: 25 * 80 * 2 = 4000.
constexpr std::size_t kCellBytes = kRows * kCols * 2;

// The last screen the demo wrote to its dump file. The cursor position counts from 1, while tmux
// counts from 0.
struct Dump {
  std::string cells;
  int cursorCol = 0, cursorRow = 0;
  bool cursorShown = false;
};

// Accepts a file of exactly 4003 bytes: the cells, then cursor column, cursor row and a shown
// flag. A missing or half-written file has another size and gives false with dump untouched, so
// callers simply try again.
bool ReadDump(const std::string& path, Dump& dump) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() != kCellBytes + 3) return false;
  dump.cells = bytes.substr(0, kCellBytes);
  dump.cursorCol = static_cast<unsigned char>(bytes[kCellBytes]);
  dump.cursorRow = static_cast<unsigned char>(bytes[kCellBytes + 1]);
  dump.cursorShown = bytes[kCellBytes + 2] != 0;
  return true;
}

// What the pane should show for one buffer cell. Character 0 counts as a blank, and bold and
// reverse are expected off, so a pane cell that has either is reported as a difference.
PaneCell ExpectedCell(std::uint8_t ch, std::uint8_t attr) {
  screen::CellStyle style = screen::StyleOf(attr, screen::ColourDepth::kSixteen);
  char32_t glyph = ch == 0 ? U' ' : screen::UnicodeOf(ch);
  return PaneCell{std::u32string(1, glyph), style.fg, style.bg, false, style.blink, false};
}

std::string Describe(const PaneCell& cell) {
  std::ostringstream text;
  text << "U+" << std::hex << static_cast<unsigned>(cell.text.empty() ? 0 : cell.text[0]) << std::dec
       << " fg " << cell.fg << " bg " << cell.bg << (cell.bold ? " bold" : "") << (cell.blink ? " blink" : "")
       << (cell.reverse ? " reverse" : "");
  return text.str();
}

// Differences between the pane and the buffer, at most a few, empty when
// they agree.
std::string Differences(const PaneGrid& pane, const Dump& dump) {
  std::string report;
  int shown = 0;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      // Row 1, column 3 (from 0) is cell 83, so its character is at byte 166 and its attribute at
      // 167.
      std::size_t at = static_cast<std::size_t>((row * kCols + col) * 2);
      PaneCell want = ExpectedCell(static_cast<std::uint8_t>(dump.cells[at]), static_cast<std::uint8_t>(dump.cells[at + 1]));
      const PaneCell& got = pane[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (got == want) continue;
      // Reports the first five differences in full; a wholly wrong screen would otherwise produce
      // 2000 lines.
      if (shown++ < 5)
        report += "col " + std::to_string(col + 1) + " row " + std::to_string(row + 1) + ": shows " +
                  Describe(got) + ", buffer " + Describe(want) + "\n";
    }
  return report;
}

// Starts the demo in a fresh tmux server for each test. The demo writes its screen to dumpPath and
// tmux holds what the terminal shows, so the helpers poll either one or compare the two. They poll
// because the demo and tmux run on their own time, and a single look could come too early.
class DemoOnTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.made());
    dir = scratch.path();
    dumpPath = dir + "/screen";
    std::string demo = std::string(MERVO_BUILD_DIR) + "/mervo_screen_demo";
    // The shell outlives the demo: it prints the exit code the tests look for, and the sleep keeps
    // the pane open so that it can still be captured.
    session = StartTmux("env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + demo + " --dump " + dumpPath +
                        "; echo exit=$?; sleep 600");
  }

  void TearDown() override {
    StopTmux(session);
  }

  // Waits (a generous while, for slow machines) until the pane agrees with
  // the last screen the program presented.
  ::testing::AssertionResult PaneMatchesBuffer() {
    std::string last = "no screen presented";
    // 200 attempts with 50 ms between them allow at least ten seconds.
    for (int attempt = 0; attempt < 200; ++attempt) {
      Dump dump;
      if (ReadDump(dumpPath, dump)) {
        // The dump is read before the pane, so a redraw between the two can show up as a
        // difference; the next attempt settles it.
        last = Differences(CaptureCells(session, kRows, kCols), dump);
        if (last.empty()) {
          // Kept so that tests can examine the very screen that matched.
          lastDump = dump;
          return ::testing::AssertionSuccess();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << last;
  }

  ::testing::AssertionResult PaneShows(const std::string& text) {
    std::string pane;
    for (int attempt = 0; attempt < 200; ++attempt) {
      pane = CapturePlain(session);
      if (pane.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "pane lacks \"" << text << "\":\n" << pane;
  }

  // The line the program wrote last in the key-code window: the cursor's
  // row, window columns 51 to 76.
  ::testing::AssertionResult LastLineReads(const std::string& text) {
    std::string line;
    for (int attempt = 0; attempt < 200; ++attempt) {
      Dump dump;
      // The row counts from 1; a 0 would make the index below negative.
      if (ReadDump(dumpPath, dump) && dump.cursorRow >= 1) {
        line.clear();
        for (int col = 51; col <= 76; ++col)
          line += dump.cells[static_cast<std::size_t>(((dump.cursorRow - 1) * kCols + col - 1) * 2)];
        // For a blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == text) return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << "last line reads \"" << line << "\"";
  }

  ::testing::AssertionResult PaneLacks(const std::string& text) {
    std::string pane;
    for (int attempt = 0; attempt < 200; ++attempt) {
      pane = CapturePlain(session);
      if (pane.find(text) == std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "pane still shows \"" << text << "\":\n" << pane;
  }

  ::testing::AssertionResult BufferAttrBecomes(int col, int row, int attr) {
    // Looks at the dump alone, not the pane. Column 46, row 6 is cell 5 * 80 + 45 = 445, whose
    // attribute is byte 891.
    for (int attempt = 0; attempt < 200; ++attempt) {
      Dump dump;
      if (ReadDump(dumpPath, dump) &&
          static_cast<unsigned char>(dump.cells[static_cast<std::size_t>(((row - 1) * kCols + col - 1) * 2 + 1)]) == attr)
        return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << "attribute at " << col << "," << row << " never became " << attr;
  }

  // Asks tmux to expand a format such as #{cursor_x}, and strips the newline so that the value can
  // be compared directly.
  std::string Display(const std::string& format) {
    std::string value = Tmux(session, "display -p '" + format + "'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Holds the dump file, apart from the directory StartTmux makes for itself. TearDown stops the
  // server before this member's destructor removes the directory.
  ScratchDir scratch;
  std::string dir;
  std::string dumpPath;
  TmuxSession session;
  Dump lastDump;
};

TEST_F(DemoOnTmux, MenuAndWindowsShowAsTheBufferHoldsThem) {
  // Waiting for a text first matters throughout: after a key, PaneMatchesBuffer alone could
  // succeed on the old screen, where pane and buffer still agree.
  ASSERT_TRUE(PaneShows("Help window"));
  ASSERT_TRUE(PaneMatchesBuffer());
  EXPECT_EQ(Display("#{cursor_flag}"), "0");  // the menu hides the cursor

  SendKeys(session, "Down");
  // The bar (1Fh) moves to the second entry, row 6.
  ASSERT_TRUE(BufferAttrBecomes(46, 6, 0x1F));
  ASSERT_TRUE(PaneMatchesBuffer());

  // Up takes the bar back to the first entry, which Enter opens.
  SendKeys(session, "Up Enter");
  ASSERT_TRUE(PaneShows("Press any key"));
  ASSERT_TRUE(PaneMatchesBuffer());
  std::string withHelp = lastDump.cells;

  SendKeys(session, "x");
  ASSERT_TRUE(PaneShows("Nested windows"));
  ASSERT_TRUE(PaneMatchesBuffer());
  // Shows that closing the window changed the buffer, so the match above was not against the help
  // screen.
  EXPECT_NE(lastDump.cells, withHelp);

  SendKeys(session, "n");  // first letter: nested windows, cursor shown
  ASSERT_TRUE(PaneShows("Window Three"));
  ASSERT_TRUE(PaneMatchesBuffer());
  EXPECT_EQ(Display("#{cursor_flag}"), "1");
  // tmux counts the cursor from 0 and the dump from 1, hence the - 1 on both.
  EXPECT_EQ(Display("#{cursor_x} #{cursor_y}"),
            std::to_string(lastDump.cursorCol - 1) + " " + std::to_string(lastDump.cursorRow - 1));
  SendKeys(session, "a b c");
  // The three keys have taken effect once the first window's title is gone.
  ASSERT_TRUE(PaneLacks("Window One"));
  ASSERT_TRUE(PaneMatchesBuffer());

  SendKeys(session, "Escape");
  ASSERT_TRUE(PaneShows("exit=0"));
  // Back on the normal screen: nothing of the program is left.
  EXPECT_EQ(CapturePlain(session).find("Panel"), std::string::npos);
}

TEST_F(DemoOnTmux, AnimationsAndTheExplodingWindowEndWhereTheBufferIs) {
  ASSERT_TRUE(PaneShows("Help window"));
  SendKeys(session, "a");
  ASSERT_TRUE(PaneShows("Effect 4 shows the line"));
  ASSERT_TRUE(PaneMatchesBuffer());
  // Enter leaves the animation page, and q then picks the quitting entry.
  SendKeys(session, "Enter q");
  ASSERT_TRUE(PaneShows("exit=0"));
}

// tmux sends each key as a terminal would; the program reads the BIOS key
// code of it.
TEST_F(DemoOnTmux, KeysArriveAsTheirKeyCodes) {
  ASSERT_TRUE(PaneShows("Help window"));
  SendKeys(session, "k");
  ASSERT_TRUE(PaneShows("Press keys"));
  struct Case { const char* key; int code; };
  // Function and movement keys are 128 plus the BIOS scan code: F1 is 128 + 59 = 187 and Up is 128
  // + 72 = 200. The others give their character code. No code appears twice, so a line left by an
  // earlier key cannot pass for the current one.
  for (Case c : {Case{"F1", 187}, {"F9", 195}, {"F10", 196}, {"Home", 199}, {"Up", 200},
                 {"PPage", 201}, {"Left", 203}, {"Right", 205}, {"End", 207}, {"Down", 208},
                 {"NPage", 209}, {"IC", 210}, {"DC", 211}, {"Enter", 13}, {"Escape", 27},
                 {"BSpace", 8}, {"Tab", 9}, {"C-a", 1}, {"F5", 191}, {"x", 'x'}}) {
    // Keys go one at a time, because LastLineReads sees just the newest line.
    SendKeys(session, c.key);
    EXPECT_TRUE(LastLineReads("Key code " + std::to_string(c.code))) << c.key;
  }
  SendKeys(session, "q");
  ASSERT_TRUE(PaneShows("Help window"));
  ASSERT_TRUE(PaneMatchesBuffer());
}

TEST_F(DemoOnTmux, SmallTerminalGetsAMessageAndResizeRedraws) {
  ASSERT_TRUE(PaneShows("Help window"));
  Tmux(session, "resize-window -x 60 -y 20");
  ASSERT_TRUE(PaneShows("The screen is too small."));
  EXPECT_TRUE(PaneShows("now it has 60 by 20."));
  // The message replaces the menu; no part of the old frame may remain.
  EXPECT_EQ(CapturePlain(session).find("Panel"), std::string::npos);
  // Back at full size the demo must redraw by itself, as no key is sent.
  Tmux(session, "resize-window -x 80 -y 25");
  ASSERT_TRUE(PaneShows("Help window"));
  ASSERT_TRUE(PaneMatchesBuffer());
}

TEST_F(DemoOnTmux, WindowErrorLeavesItsMessageAndExitCodeZero) {
  ASSERT_TRUE(PaneShows("Help window"));
  SendKeys(session, "e");
  // The exit code is 0 even though the program ends on an error.
  ASSERT_TRUE(PaneShows("exit=0"));
  std::string pane = CapturePlain(session);
  EXPECT_NE(pane.find("ERROR: Too many windows open at once"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Panel"), std::string::npos) << pane;
}

TEST_F(DemoOnTmux, SignalRestoresTheTerminal) {
  ASSERT_TRUE(PaneShows("Help window"));
  // pkill -P picks processes by parent, so the shell itself is not signalled and lives on to print
  // the exit code. The env command replaces itself with the demo, which is therefore the shell's
  // direct child.
  std::string pid = Display("#{pane_pid}");
  // The pane runs a shell; the demo is its child.
  ASSERT_EQ(std::system(("pkill -TERM -P " + pid).c_str()), 0);
  // 128 + 15 for SIGTERM.
  ASSERT_TRUE(PaneShows("exit=143"));
  EXPECT_EQ(CapturePlain(session).find("Panel"), std::string::npos);
}

// Outside a UTF-8 locale the program sends only 7-bit bytes: frames, shades
// and arrows go through the terminal's line-drawing set.
TEST(DemoOutsideUtf8, SendsLineDrawingNeverRawBytes) {
  std::string demo = std::string(MERVO_BUILD_DIR) + "/mervo_screen_demo";
  // The shell waits at read until Enter arrives, so that pipe-pane is logging before the demo
  // writes its first byte.
  TmuxSession session = StartTmux("read go; env LANG=C LC_ALL=C " + demo + "; sleep 600");
  std::string log = session.dir + "/output";
  Tmux(session, "pipe-pane -o 'cat > " + log + "'");
  SendKeys(session, "Enter");
  std::string pane;
  for (int attempt = 0; attempt < 200 && pane.find("Help window") == std::string::npos; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pane = CapturePlain(session);
  }
  ASSERT_NE(pane.find("Help window"), std::string::npos) << pane;
  std::ifstream file(log, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Removes session.dir and the log in it, so the log has been read by now. The checks below use
  // copies.
  StopTmux(session);
  // The cast matters where char is signed: bytes from 80h up would be negative and pass the
  // comparison.
  for (char byte : bytes) ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
  // Shift to the line-drawing set, by SO or by designating G0.
  EXPECT_TRUE(bytes.find('\x0e') != std::string::npos || bytes.find("\x1b(0") != std::string::npos);
  // The pane keeps line-drawing cells as their letters: corner l, edge q.
  EXPECT_NE(pane.find("lqqqqqqqqqqq Panel qqqqqqqqqqqqk"), std::string::npos) << pane;
}

}  // namespace
