/*
 * Tests PopupMenu on the headless screen: each test fills the entry table, queues keys and checks
 * the returned value or the cells drawn. A menu that has used up its keys throws OutOfKeys, which
 * leaves it on the screen to be examined. The expected columns and rows follow from the fixed
 * position in Run, so moving that window means changing them throughout.
 */
#include "toolkit/popup_menu.h"

#include <vector>

#include "toolkit/windows.h"
#include "toolkit_fixture.h"

namespace {

class Menus : public ToolkitTest {
 protected:
  // Fills the toolkit's entry table, which counts from 1, and records the count that Run passes
  // on.
  void SetEntries(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) SetMenuEntry(static_cast<int>(i) + 1, entries[i]);
    count = static_cast<std::uint8_t>(entries.size());
  }

  // Entry i is "<letter> item i" with letters from A, so first letters differ.
  void SetNumbered(int n) {
    std::vector<std::string> entries;
    for (int i = 1; i <= n; ++i) entries.push_back(std::string(1, static_cast<char>('A' + i - 1)) + " item " + std::to_string(i));
    SetEntries(entries);
  }

  // The main menu's call, with the knobs the tests turn.
  std::uint16_t Run(std::uint8_t initial, bool hotKeys = true, bool sideKeys = false,
                    std::uint8_t maxRows = 6, std::string_view title = "") {
    // The frame starts at column 29, row 11, so the entries start at column 30, row 12.
    return PopupMenu({.x = 29, .y = 11, .maxRows = maxRows, .attr = 0x13, .frame = Frame::Double,
                      .frameAttr = 0x11, .title = title, .titleAttr = 0x1E, .count = count,
                      .hotAttr = 0x1B, .barAttr = 0x1F, .initial = initial, .hotKeys = hotKeys,
                      .sideKeys = sideKeys});
  }

  // Runs the menu until the key script is used up; false if it returned.
  bool RunUntilKeysEnd(std::uint8_t initial, bool hotKeys = true, std::uint8_t maxRows = 6) {
    // Running out of keys is the expected end here. A normal return means that some key closed the
    // menu, which callers report as a failure.
    try {
      Run(initial, hotKeys, false, maxRows);
    } catch (const screen::OutOfKeys&) {
      return true;
    }
    return false;
  }

  // The entry row (1..) on which the bar stands, from the screen.
  static int BarRow() {
    // Finds the bar by its attribute 1Fh, which Run gives to nothing else. Screen row 12 is entry
    // row 1; 0 means there is no bar.
    for (int row = 12; row <= 25; ++row)
      if (screen::AttrAt(31, row) == 0x1F) return row - 11;
    return 0;
  }

  std::uint8_t count = 0;
};

// Six entries with six different first letters, the longest 19 characters, and just as many as the
// default maxRows, so this menu does not scroll.
const std::vector<std::string> kMainMenu = {"Node Configuration", "Paths and Filenames",
                                            "General Setup", "Load node file", "Save and exit",
                                            "Quit without saving"};

TEST_F(Menus, EnterReturnsTheInitialEntryAndShowsTheCursor) {
  SetEntries(kMainMenu);
  screen::PushKeys({kKeyEnter});
  EXPECT_EQ(Run(3), 3);
  EXPECT_FALSE(screen::CursorHidden());
  EXPECT_EQ(WindowCount, 1);  // the caller closes the menu's window
}

TEST_F(Menus, DrawsEntriesHotLettersAndTheBar) {
  SetEntries(kMainMenu);
  ASSERT_TRUE(RunUntilKeysEnd(2));
  // InnerWidth 19, window 22 columns from 29, rows 11 to 18.
  EXPECT_EQ(screen::CharAt(29, 11), 0xC9);
  // The window is the longest entry plus 3 wide: 19 + 3 = 22, from column 29 to 50.
  EXPECT_EQ(screen::CharAt(50, 11), 0xBB);
  EXPECT_EQ(screen::CharAt(50, 18), 0xBC);
  EXPECT_EQ(screen::TextAt(30, 12, 20), "Node Configuration  ");
  // The first letter has its own colour, but on the bar's row the bar covers it, as the loop below
  // checks.
  EXPECT_EQ(screen::AttrAt(30, 12), 0x1B);
  EXPECT_EQ(screen::AttrAt(31, 12), 0x13);
  EXPECT_EQ(screen::AttrAt(49, 12), 0x13);
  for (int col = 30; col <= 49; ++col) EXPECT_EQ(screen::AttrAt(col, 13), 0x1F) << col;
  EXPECT_TRUE(screen::CursorHidden());
}

TEST_F(Menus, UpWrapsFromTheFirstEntryToTheLast) {
  SetEntries(kMainMenu);
  std::vector<int> bars;
  for (int presses = 1; presses <= 3; ++presses) {
    // A fresh screen for each round, since the menu of the round before is still open when its
    // keys run out.
    screen::StartHeadless();
    InitVideo();
    SetEntries(kMainMenu);
    for (int i = 0; i < presses; ++i) screen::PushKeyCode(kKeyUp);
    ASSERT_TRUE(RunUntilKeysEnd(1));
    bars.push_back(BarRow());
  }
  EXPECT_EQ(bars, (std::vector<int>{6, 5, 4}));
}

TEST_F(Menus, MovingKeysWithoutScrolling) {
  struct Case { std::vector<std::uint8_t> keys; int bar; };
  // The bar starts on entry 3. End then Down wraps from 6 to 1, and Left, Right and x leave it
  // alone, as side keys are off and no entry starts with x.
  for (const Case& c : {Case{{kKeyDown}, 4}, {{kKeyEnd, kKeyDown}, 1}, {{kKeyPgDn}, 6},
                        {{kKeyPgDn, kKeyPgUp}, 1}, {{kKeyHome}, 1}, {{kKeyEnd}, 6},
                        {{kKeyLeft, kKeyRight, 'x'}, 3}}) {
    screen::StartHeadless();
    InitVideo();
    SetEntries(kMainMenu);
    for (std::uint8_t key : c.keys) screen::PushKeyCode(key);
    ASSERT_TRUE(RunUntilKeysEnd(3)) << "menu returned";
    EXPECT_EQ(BarRow(), c.bar);
  }
}

TEST_F(Menus, EscReturnsZeroAndSideKeysReturnTheirCodes) {
  SetEntries(kMainMenu);
  screen::PushKeys({kKeyEsc});
  EXPECT_EQ(Run(1), kMenuEscape);
  EXPECT_FALSE(screen::CursorHidden());
  screen::PushKeys({kKeyLeft});
  EXPECT_EQ(Run(1, true, true), kMenuLeft);
  // Unlike Enter and Esc, a side key returns with the cursor still hidden.
  EXPECT_TRUE(screen::CursorHidden());
  screen::PushKeys({kKeyRight});
  EXPECT_EQ(Run(1, true, true), kMenuRight);
}

TEST_F(Menus, FirstLetterChoosesAnEntry) {
  SetEntries(kMainMenu);
  screen::PushKeys({'p'});
  // The lower-case p finds "Paths and Filenames", so case does not matter. The bar moves there
  // before the menu returns.
  EXPECT_EQ(Run(1), 2);
  EXPECT_TRUE(screen::CursorHidden());
  EXPECT_EQ(BarRow(), 2);
  // A movement key is tested as a letter too; Up (200) is no letter here.
  screen::PushKeys({kKeyDown, 'Q'});
  EXPECT_EQ(Run(1), 6);
}

TEST_F(Menus, FirstLettersMustBeUniqueWithHotKeys) {
  SetEntries({"Alpha", "beta", "Bravo"});
  // "beta" and "Bravo" clash because case is ignored. The program ends with its message and exit
  // code 0.
  EXPECT_EQ(ExitCodeOf([&] { Run(1); }), 0);
  EXPECT_EQ(screen::TextAt(1, 1, 48), "ERROR: First letters of menu entries not unique ");
  EXPECT_EQ(WindowCount, 0);  // nothing drawn before the check

  screen::StartHeadless();
  InitVideo();
  SetEntries({"Alpha", "beta", "Bravo"});
  screen::PushKeys({'b', kKeyEnter});
  // With hot keys off the same entries are accepted; b is ignored and Enter returns the initial
  // entry.
  EXPECT_EQ(Run(1, false), 1);  // letters do nothing without HotKeys
}

TEST_F(Menus, ScrollingListPagesAndIndicator) {
  SetNumbered(20);
  // Window columns 29 to 42: the padded indicator starts at column 31.
  auto indicator = [] { return screen::TextAt(31, 17, 9); };
  // No keys at all: the menu draws itself once and stops at its first read.
  screen::PushKeys({});
  ASSERT_TRUE(RunUntilKeysEnd(1, true, 5));
  // At the top of the list the up arrow (18h) is blank and just the down arrow (19h) shows.
  EXPECT_EQ(indicator(), "  \x19 More ");
  EXPECT_EQ(screen::AttrAt(33, 17), 0x11);

  struct Case { std::vector<std::uint8_t> keys; const char* firstShown; int bar; const char* marks; };
  // Twenty entries in five rows. PgDn goes from A to F, K and P; the fourth cannot scroll further
  // and puts the bar on T, row 5. A scrolling list does not wrap at either end. Five Downs move
  // the bar to row 5 and then scroll by one. The c leaves the menu open, so first letters do not
  // choose here.
  for (const Case& c : {Case{{kKeyPgDn}, "F item 6", 1, "\x18\x19"},
                        {{kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}, "P item 16", 5, "\x18 "},
                        {{kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyDown}, "P item 16", 5, "\x18 "},
                        {{kKeyPgDn, kKeyPgUp}, "A item 1", 1, " \x19"},
                        {{kKeyUp}, "A item 1", 1, " \x19"},
                        {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, "B item 2", 5, "\x18\x19"},
                        {{kKeyEnd}, "P item 16", 5, "\x18 "},
                        {{'c'}, "A item 1", 1, " \x19"}}) {
    screen::StartHeadless();
    InitVideo();
    SetNumbered(20);
    for (std::uint8_t key : c.keys) screen::PushKeyCode(key);
    ASSERT_TRUE(RunUntilKeysEnd(1, true, 5)) << "menu returned";
    EXPECT_EQ(screen::TextAt(30, 12, 10).substr(0, std::string(c.firstShown).size()), c.firstShown);
    EXPECT_EQ(BarRow(), c.bar) << c.firstShown;
    EXPECT_EQ(indicator(), " " + std::string(c.marks) + " More ");
  }
}

TEST_F(Menus, ScrollingStartsWithTheInitialEntryOnTop) {
  SetNumbered(20);
  screen::PushKeys({kKeyPgUp, kKeyEnter});
  // Entry 6 starts on the top row; PgUp goes back five rows to entry 1, and Down below goes on to
  // 7.
  EXPECT_EQ(Run(6, true, false, 5), 1);
  screen::PushKeys({kKeyDown, kKeyEnter});
  EXPECT_EQ(Run(6, true, false, 5), 7);
}

TEST_F(Menus, WindowWidths) {
  SetEntries({"a", "b", "c", "d", "e", "f", "g"});
  ASSERT_TRUE(RunUntilKeysEnd(1, true, 5));
  // One-letter entries still get an inner width of 11 in this scrolling menu, so the right corner
  // is at 29 + 14 - 1 = 42.
  EXPECT_EQ(screen::CharAt(29 + 13, 11), 0xBB);  // 14 columns wide, InnerWidth 11
  EXPECT_EQ(screen::AttrAt(41, 12), 0x1F);       // bar over the whole interior

  screen::StartHeadless();
  InitVideo();
  SetEntries({std::string(30, 'L'), "short"});
  try {
    PopupMenu({.x = 29, .y = 11, .maxRows = 6, .attr = 0x13, .frame = Frame::Double,
               .frameAttr = 0x11, .title = "ten chars!", .titleAttr = 0x1E, .count = count,
               .hotAttr = 0x1B, .barAttr = 0x1F});
  } catch (const screen::OutOfKeys&) {
  }
  EXPECT_EQ(screen::CharAt(29 + 32, 11), 0xBB);  // InnerWidth 30, 33 wide
  // The title gains a blank on either side, 12 characters in all, and is centred: (33 - 12) / 2 =
  // 10 columns from 29 gives 39.
  EXPECT_EQ(screen::TextAt(39, 11, 12), " ten chars! ");
}

TEST_F(Menus, EntriesAreCutTo30Characters) {
  SetMenuEntry(1, std::string(40, 'x'));
  EXPECT_EQ(MenuEntryText(1), std::string(30, 'x'));
  // An entry number past the table is ignored when set and reads back as empty.
  SetMenuEntry(501, "ignored");
  EXPECT_EQ(MenuEntryText(501), "");
}

TEST_F(Menus, OwnWindowFalseDrawsIntoTheCurrentWindow) {
  SetEntries({"One", "Two"});
  OpenWindow({.x = 9, .y = 4, .width = 10, .height = 4, .attr = 0x13, .frame = Frame::Single,
              .frameAttr = 0x11});
  screen::PushKeys({kKeyDown, kKeyEnter});
  EXPECT_EQ(PopupMenu({.x = 9, .y = 4, .maxRows = 6, .attr = 0x13, .frame = Frame::Single,
                       .frameAttr = 0x11, .count = 2, .hotAttr = 0x1B, .barAttr = 0x1F,
                       .ownWindow = false}),
            2);
  // The count stays at 1: the menu used the caller's window and opened none of its own.
  EXPECT_EQ(WindowCount, 1);
  EXPECT_EQ(screen::TextAt(10, 5, 3), "One");
  EXPECT_EQ(screen::AttrAt(10, 5), 0x1B);
  EXPECT_EQ(screen::AttrAt(10, 6), 0x1F);
}

}  // namespace
