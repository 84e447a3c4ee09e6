/*
 * Drives the node configuration screen with scripted keys and checks the cells, the record and the
 * node digit it leaves behind. Many runs end when the script is used up: RunsOutOfKeys catches
 * that while the screen still waits, so the checks see the field or window that was open at that
 * moment. Runs that end with ESC call the screen directly, and there returning at all is part of
 * the check. FreshScreen clears the screen and the keys but not the session, so a record or digit
 * changed by one run carries into the next.
 */
#include "setup/node_screen.h"

#include <cstring>

#include "config/config_file.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

class NodeScreenTest : public SetupScreenTest {
 protected:
  // The digit has a highlighted cell on each side, columns 19 and 21, with the cursor on column 20
  // between them.
  static bool NodeFieldActive() {
    return AttrAt(19, 10) == 0x70 && AttrAt(21, 10) == 0x70 && screen::CursorColumn() == 20 &&
           screen::CursorRow() == 10 && !screen::CursorHidden();
  }
  // The system name starts at column 14 and the delay at column 42, so one test serves both rows;
  // the node field needs its own.
  static bool EditingRow(int row) { return AttrAt(14, row) == 0x70 || AttrAt(42, row) == 0x70; }
  static bool LoadPromptShown() { return Text(24, 10, 18) == "Configuration File"; }
};

TEST_F(NodeScreenTest, DrawsLabelsValuesAndKeysBelowTheHeader) {
  WriteAt(1, 1, "HEADER", 0x1F);
  WriteAt(1, 12, "STALE", 0x07);
  screen::PushKeys({kKeyDown});  // on to the delay field
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_EQ(Text(1, 1, 6), "HEADER");
  EXPECT_EQ(Text(1, 12, 5), "     ");
  EXPECT_EQ(Text(1, 5, 31), "System name: Riverbend Junction");
  EXPECT_EQ(AttrAt(1, 5), 3);
  EXPECT_EQ(AttrAt(14, 5), 7);
  EXPECT_EQ(Text(1, 7, 41), "Delay after final screen in miliseconds: ");
  EXPECT_EQ(AttrAt(1, 7), 3);
  EXPECT_EQ(Text(42, 7, 4), "1000");
  EXPECT_EQ(AttrAt(42, 7), 0x70);  // being edited
  EXPECT_EQ(Text(1, 10, 20), "Node to configure: x");
  EXPECT_EQ(AttrAt(20, 10), 7);
  EXPECT_EQ(Text(10, 23, 16), "F1 for help/info");
  EXPECT_EQ(Text(50, 23, 11), "ESC to exit");
  EXPECT_EQ(AttrAt(50, 23), 15);
}

TEST_F(NodeScreenTest, TextFieldsStoreWhateverKeyEndsTheEdit) {
  screen::PushKeys({kKeyEnd});
  screen::PushText("!");
  screen::PushKeys({kKeyF9});  // stored, and the same field again
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_EQ(TextOf(Config.SystemName), "Riverbend Junction!");
  EXPECT_TRUE(EditingRow(5));

  FreshScreen();
  // Home and four Del empty the default 1000. Six digits are typed and the field keeps five, so
  // 123456 ends as 12345.
  screen::PushKeys({kKeyDown, kKeyHome, kKeyDel, kKeyDel, kKeyDel, kKeyDel});
  screen::PushText("123456");
  screen::PushKeys({kKeyEsc});  // ESC stores the edit and leaves the screen
  NodeConfigScreen(session);
  EXPECT_EQ(TextOf(Config.DelayText), "12345");
  EXPECT_EQ(Text(42, 7, 6), "12345 ");
  EXPECT_EQ(AttrAt(42, 7), 7);
}

TEST_F(NodeScreenTest, UpFromTheSystemNameGoesToTheNodeField) {
  screen::PushKeys({kKeyUp});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_TRUE(NodeFieldActive());
}

TEST_F(NodeScreenTest, NodeFieldIgnoresZeroLettersAndF1) {
  screen::PushKeys({kKeyUp, '0', 'a', kKeyF1, kKeyF9});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_TRUE(NodeFieldActive());
  EXPECT_EQ(NodeDigit, 'x');
  EXPECT_FALSE(LoadPromptShown());

  // The three fields form a ring: from the node field Enter and Down wrap to the system name on
  // row 5, Up goes back to the delay on row 7.
  struct Move {
    std::uint8_t key;
    int editRow;
  } moves[] = {{kKeyEnter, 5}, {kKeyDown, 5}, {kKeyUp, 7}};
  for (const Move& m : moves) {
    FreshScreen();
    screen::PushKeys({kKeyUp, m.key});
    EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
    EXPECT_TRUE(EditingRow(m.editRow)) << int(m.key);
    EXPECT_EQ(AttrAt(19, 10), 0x07);
  }
  FreshScreen();
  screen::PushKeys({kKeyUp, kKeyEsc});
  NodeConfigScreen(session);  // ESC on the node field leaves
}

TEST_F(NodeScreenTest, ANewDigitAsksAtOnceAndShowsTheNodeInTheHeader) {
  screen::PushKeys({kKeyUp, '3'});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_TRUE(LoadPromptShown());
  EXPECT_EQ(CharAt(20, 10), 0xD5);
  EXPECT_EQ(AttrAt(20, 10), 0x1B);
  EXPECT_EQ(AttrAt(24, 10), 0x1E);
  EXPECT_EQ(Text(22, 12, 32), " Do you want to load this config");
  EXPECT_EQ(Text(22, 13, 18), "file's paramaters?");
  EXPECT_EQ(Text(22, 15, 19), "Press:  Y to load. ");
  EXPECT_EQ(AttrAt(30, 15), 0x1F);
  EXPECT_EQ(Text(30, 16, 21), "N to keep paramaters.");

  // "Y" for a node without a file keeps the record; the digit changes anyway.
  FreshScreen();
  // The session outlives FreshScreen, so the digit is reset to make 3 a new choice again; a digit
  // already shown would open no prompt.
  NodeDigit = 'x';
  const ConfigRecord before = Config;
  screen::PushKeys({kKeyUp, '3', kKeyEnter, kKeyEsc, 'y'});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_EQ(NodeDigit, '3');
  EXPECT_EQ(std::memcmp(&before, &Config, sizeof Config), 0);
  EXPECT_EQ(CharAt(55, 2), '3');
  EXPECT_EQ(AttrAt(55, 2), 0x1F);
  EXPECT_EQ(Text(20, 10, 1), "3");
  EXPECT_TRUE(NodeFieldActive());
  EXPECT_FALSE(LoadPromptShown());

  // The digit already shown asks nothing.
  FreshScreen();
  // NodeDigit is still 3 from the run above, which this run relies on.
  screen::PushKeys({kKeyUp, '3'});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_FALSE(LoadPromptShown());
  EXPECT_TRUE(NodeFieldActive());
}

TEST_F(NodeScreenTest, YesLoadsTheNodeFileAndNoKeepsTheRecord) {
  ConfigRecord nodeFive = DefaultConfigRecord();
  StoreText(nodeFive.SystemName, "Node Five");
  // The node's digit is part of the file name, and the file goes to the scratch directory, which
  // is the current one.
  ASSERT_EQ(SaveConfig(nodeFive, "MERVO5.CFG"), 0);

  screen::PushKeys({kKeyUp, '5', 'n', kKeyEsc});
  NodeConfigScreen(session);
  EXPECT_EQ(TextOf(Config.SystemName), "Riverbend Junction");
  EXPECT_EQ(NodeDigit, '5');

  FreshScreen();
  NodeDigit = 'x';
  screen::PushKeys({kKeyUp, '5', 'Y', kKeyEsc});
  NodeConfigScreen(session);
  EXPECT_EQ(TextOf(Config.SystemName), "Node Five");
  // The blank after the name shows that the longer old name, drawn when the screen opened, was
  // wiped.
  EXPECT_EQ(Text(14, 5, 10), "Node Five ");
}

TEST_F(NodeScreenTest, F1OpensTheFieldsHelpPageAndComesBackToTheField) {
  screen::PushKeys({kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_EQ(Text(14, 6, 16), "Your System Name");

  FreshScreen();
  screen::PushKeys({kKeyDown, kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_EQ(Text(14, 8, 13), "Delay Setting");

  FreshScreen();
  screen::PushKeys({kKeyDown, kKeyF1, kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { NodeConfigScreen(session); }));
  EXPECT_NE(Text(14, 8, 13), "Delay Setting");
  EXPECT_TRUE(EditingRow(7));
}

}  // namespace
