/*
 * Runs the general setup screen on the fixture's session and checks both the cells it draws and
 * what it stores in Config. The fields form one ring: 1 is the reject list, 2 the virus scanner,
 * and engine n has its extension in field 2n + 1 and its command in 2n + 2, on row 12 + n. Tests
 * reach a field by queuing that many moves and then let the keys run out, so the edit window shows
 * which field is active. Config has to be set up before the screen is called.
 */
#include "setup/general_screen.h"

#include <algorithm>

#include "setup_fixture.h"
#include "shared/strings.h"
#include "toolkit/key_codes.h"

namespace {

class GeneralScreenTest : public SetupScreenTest {
 protected:
  // Each Down leaves one field for the next, so n of them from the start end in field n + 1: three
  // give field 4, the command of engine 1.
  static void PushDowns(int n) {
    for (int i = 0; i < n; ++i) screen::PushKeyCode(kKeyDown);
  }
  // Counts the 850 tones alone, so a tone of another pitch does not pass for a refusal.
  static long RefusalTones() {
    const std::vector<unsigned>& tones = screen::Counters().tones;
    return std::count(tones.begin(), tones.end(), 850u);
  }
  // The edit window of a field lies over its value.
  static bool EditingAt(int col, int row) { return AttrAt(col, row) == 0x70; }
  // Fills slots 1 to count and leaves the later ones as they were, so whatever the default record
  // holds there stays behind the count.
  void SetEngines(int count) {
    Config.EngineCount = static_cast<std::uint8_t>(count);
    for (int n = 1; n <= count; ++n) {
      StoreText(Config.EngineExt[n - 1], "E" + std::to_string(n));
      StoreText(Config.EngineCmd[n - 1], "cmd" + std::to_string(n) + " %F");
    }
  }
  std::string Ext(int n) const { return TextOf(Config.EngineExt[n - 1]); }
};

// The Down closes the edit window over the reject list, so row 6 shows the stored value in its own
// colour. Five engines end on row 17, which is why row 18 has to be blank.
TEST_F(GeneralScreenTest, DrawsTheDefaultLists) {
  screen::PushKeys({kKeyDown});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Text(1, 5, 45), "Extensions not to be accepted on this system:");
  EXPECT_EQ(AttrAt(1, 5), 3);
  EXPECT_EQ(Text(5, 6, 9), "BAT;SYS; ");
  EXPECT_EQ(AttrAt(5, 6), 7);
  EXPECT_EQ(Text(1, 8, 44), "Directory and Path to Virus scanning engine:");
  EXPECT_EQ(Text(5, 9, 23), "C:\\UTIL\\SCAN.EXE /NOMEM");
  EXPECT_EQ(Text(1, 11, 51), "Extension and command line for Compression engines:");
  EXPECT_EQ(Text(1, 12, 66), std::string(65, '-') + " ");
  const char* exts[] = {"ZIP", "ARC", "LZH", "ZOO", "PAK"};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(Text(3, 12 + n, 1), std::to_string(n));
    EXPECT_EQ(AttrAt(3, 12 + n), 14);
    EXPECT_EQ(Text(10, 12 + n, 3), exts[n - 1]);
    EXPECT_EQ(AttrAt(10, 12 + n), 11);
    EXPECT_EQ(AttrAt(25, 12 + n), 7);
  }
  EXPECT_EQ(Text(25, 13, 25), "C:\\UTIL\\PKUNZIP.EXE -o %F");
  EXPECT_EQ(Text(1, 18, 10), std::string(10, ' '));
  EXPECT_EQ(Text(30, 23, 11), "ESC to exit");
  EXPECT_EQ(AttrAt(30, 23), 15);
  EXPECT_EQ(Text(1, 24, 80), std::string(80, ' '));  // no engine field yet
}

// The word NONE belongs to drawing the whole screen. Leaving the empty field writes blanks over
// it, and the redraw after the refused F10 brings it back.
TEST_F(GeneralScreenTest, AnEmptyRejectListShowsNoneWhenTheScreenIsDrawn) {
  Config.RejectCount = 0;
  SetEngines(1);
  screen::PushKeys({kKeyDown});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(RejectListText, "");
  EXPECT_EQ(Text(5, 6, 5), "     ");  // blank once the empty list is stored

  FreshScreen();
  // The second half relies on Config still holding the empty list and the single engine from
  // above; F10 on that engine is refused.
  screen::PushKeys({kKeyDown, kKeyDown, kKeyF10});  // refused; the screen is drawn again
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Text(5, 6, 5), "NONE ");
}

// Pieces end at semicolons and are cut to three characters, BATCH to BAT. A closing semicolon adds
// no entry, but a lone one gives a single empty entry. An unterminated last piece is taken when it
// is COM and not when it is the one letter C, so A;B;C gives two entries.
TEST_F(GeneralScreenTest, TheRejectListIsParsedIntoTheRecord) {
  struct Case {
    std::string typed;
    std::vector<std::string> entries;
  } cases[] = {
      {"bat;sys;com", {"BAT", "SYS", "COM"}},
      {"BAT;SYS;", {"BAT", "SYS"}},
      {"COM", {"COM"}},
      {"", {}},
      {"BATCH;SYS", {"BAT", "SYS"}},
      {"A;B;C", {"A", "B"}},
      {";", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed " + c.typed);
    FreshScreen();
    // Puts back the default list, so no case builds on what the one before it stored.
    Config = DefaultConfigRecord();
    PushRetype(c.typed);
    screen::PushKeys({kKeyEsc});
    GeneralSetupScreen(session);
    // An ASSERT, since the loop below indexes the entries up to the expected count.
    ASSERT_EQ(Config.RejectCount, c.entries.size()) << c.typed;
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      EXPECT_EQ(TextOf(Config.RejectExt[i]), c.entries[i]) << c.typed << " entry " << i + 1;
    std::string shown = UpperStr(c.typed);
    // The row shows the whole typed text in capitals, BATCH uncut included. Comparing all 74
    // columns catches remains of a longer earlier value.
    EXPECT_EQ(Text(5, 6, 74), shown + std::string(74 - shown.size(), ' '));
    EXPECT_EQ(RefusalTones(), 0) << c.typed;
  }
}

// The 22 pieces run from A to V. T is the twentieth and the last one kept; U and V go with one
// tone between them. The text is rebuilt from the entries kept, 20 times two characters, so
// columns 41 and 42 of the field are blank.
TEST_F(GeneralScreenTest, PiecesBeyondTheTwentiethAreDroppedWithOneBeep) {
  PushRetype("a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v;");
  screen::PushKeys({kKeyEsc});
  GeneralSetupScreen(session);
  EXPECT_EQ(Config.RejectCount, 20);
  EXPECT_EQ(TextOf(Config.RejectExt[19]), "T");
  EXPECT_EQ(RefusalTones(), 1);
  EXPECT_EQ(RejectListText, "A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T;");
  EXPECT_EQ(Text(5, 6, 42), RejectListText + "  ");
}

// Each field is stored as it is left, by Down as well as by the final ESC.
TEST_F(GeneralScreenTest, ExtensionsAreUpperCasedScannerAndCommandsKeptAsTyped) {
  PushDowns(1);
  PushRetype("c:\\av\\scan /all");
  screen::PushKeys({kKeyDown});
  PushRetype("zip");
  screen::PushKeys({kKeyDown});
  PushRetype("unzip -o %F");
  screen::PushKeys({kKeyEsc});
  GeneralSetupScreen(session);
  EXPECT_EQ(TextOf(Config.VirusScanner), "c:\\av\\scan /all");
  EXPECT_EQ(Ext(1), "ZIP");
  EXPECT_EQ(TextOf(Config.EngineCmd[0]), "unzip -o %F");
  EXPECT_EQ(Text(25, 13, 12), "unzip -o %F ");
}

// The key hints on row 24 go with the engine fields: they appear in field 3 and are wiped when Up
// returns to field 2.
TEST_F(GeneralScreenTest, EngineFieldsShowTheAddAndDeleteKeys) {
  PushDowns(2);
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Text(20, 24, 35), "F9 to add             F10 to delete");
  EXPECT_EQ(AttrAt(20, 24), 15);
  EXPECT_TRUE(EditingAt(10, 13));

  FreshScreen();
  PushDowns(2);
  screen::PushKeys({kKeyUp});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Text(1, 24, 80), std::string(80, ' '));
}

// Adding starts from field 4 and jumps to field 2 * 10 + 1 = 21, the new engine's extension on row
// 22. Its number begins one column further left than the single digits. With ten engines F9 gives
// a tone and changes neither the count nor the field.
TEST_F(GeneralScreenTest, F9AddsAnEngineUpToTen) {
  SetEngines(9);
  PushDowns(3);  // the command of engine 1
  screen::PushKeys({kKeyF9});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Config.EngineCount, 10);
  EXPECT_EQ(Text(2, 22, 2), "10");
  EXPECT_EQ(AttrAt(2, 22), 14);
  EXPECT_TRUE(EditingAt(10, 22));  // field 21, the new engine's extension
  EXPECT_EQ(RefusalTones(), 0);

  FreshScreen();
  SetEngines(10);
  PushDowns(3);
  screen::PushKeys({kKeyF9});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Config.EngineCount, 10);
  EXPECT_EQ(RefusalTones(), 1);
  EXPECT_TRUE(EditingAt(25, 13));  // the same field again
}

// The later engines close the gap: LZH moves from slot 3 to 2 and PAK from 5 to 4, and the freed
// slot 5 is emptied. The field number stays 5, which now belongs to LZH.
TEST_F(GeneralScreenTest, F10DeletesTheEngineBeingEdited) {
  PushDowns(4);  // the extension of engine 2
  screen::PushKeys({kKeyF10});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  ASSERT_EQ(Config.EngineCount, 4);
  EXPECT_EQ(Ext(2), "LZH");
  EXPECT_EQ(Ext(4), "PAK");
  EXPECT_EQ(Config.EngineExt[4].length, 0);
  EXPECT_EQ(Config.EngineCmd[4].length, 0);
  EXPECT_EQ(Text(1, 17, 40), std::string(40, ' '));  // the screen is drawn again
  EXPECT_TRUE(EditingAt(10, 14));
  EXPECT_EQ(Text(10, 14, 3), "LZH");
}

// Up wraps from field 1 to field 12, the command of engine 5. Once that engine is gone the fields
// end at 10, so editing goes on in the command of engine 4, on row 16.
TEST_F(GeneralScreenTest, F10OnTheLastEngineMovesToTheNewLastOne) {
  screen::PushKeys({kKeyUp});  // the command of engine 5
  screen::PushKeys({kKeyF10});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Config.EngineCount, 4);
  EXPECT_TRUE(EditingAt(25, 16));
}

// An engine table never shrinks from one to none by F10: the key gives a tone, and the extension
// stays in place and under edit.
TEST_F(GeneralScreenTest, TheOnlyEngineCannotBeDeleted) {
  SetEngines(1);
  WriteAt(1, 20, "STALE", 7);
  PushDowns(2);
  screen::PushKeys({kKeyF10});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_EQ(Config.EngineCount, 1);
  EXPECT_EQ(Ext(1), "E1");
  EXPECT_EQ(RefusalTones(), 1);
  EXPECT_TRUE(EditingAt(10, 13));
}

// On the two lists F9 and F10 have nothing to add or delete and make no sound, unlike a refusal in
// an engine field. The first three keys go to field 1, the last three to field 2.
TEST_F(GeneralScreenTest, F9F10AndF1OnTheListsEditTheSameFieldAgain) {
  const ConfigRecord before = Config;
  screen::PushKeys({kKeyF9, kKeyF10, kKeyF1, kKeyDown, kKeyF9, kKeyF10, kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_TRUE(EditingAt(5, 9));
  EXPECT_EQ(Config.EngineCount, before.EngineCount);
  EXPECT_EQ(RefusalTones(), 0);

  FreshScreen();
  PushDowns(2);
  screen::PushKeys({kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_TRUE(EditingAt(10, 13));
}

// Five engines make 12 fields: Up leads from 1 to 12 and Enter from there back to 1. Without
// engines the ring has two fields, so two Downs end where they began.
TEST_F(GeneralScreenTest, FieldsWrapAroundTheEngineTable) {
  screen::PushKeys({kKeyUp, kKeyEnter});
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_TRUE(EditingAt(5, 6));

  FreshScreen();
  SetEngines(0);
  PushDowns(2);  // only the two lists
  EXPECT_TRUE(RunsOutOfKeys([this] { GeneralSetupScreen(session); }));
  EXPECT_TRUE(EditingAt(5, 6));
}

}  // namespace
