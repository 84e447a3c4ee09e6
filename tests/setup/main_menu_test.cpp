/*
 * Runs the setup program from its start screen through the main menu to the end and checks the
 * screen, the exit and the configuration files. The first queued key, mostly a blank, leaves the
 * start screen; a menu letter then opens a screen or saves or ends, and ESC comes back from a
 * screen to the menu. Saving is also tested without the menu loop: DispatchMenuChoice turns a
 * choice into requests in session.Menu, and SaveOrReport then acts on them, so the two have to run
 * in that order. Files are looked up in the fixture's root_ directory.
 */
#include "setup/main_menu.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/config_file.h"
#include "platform/screen/program_end.h"
#include "setup/config_io.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

namespace fs = std::filesystem;

class MainMenuTest : public SetupScreenTest {
 protected:
  bool Saved() const { return fs::exists(root_ / "MERVOCK.CFG"); }
  std::string SavedBytes() const { return BytesOf("MERVOCK.CFG"); }
  // Read in binary, so the record's bytes arrive unchanged. A file that cannot be opened gives an
  // empty string.
  std::string BytesOf(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted because a directory is listed in no fixed order. Comparing the whole list also shows
  // files that should not be there.
  std::vector<std::string> FilesHere() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Looks for the bar on the six entry rows and gives 0 if there is none. Column 31 is the second
  // letter of an entry, as the first one has a colour of its own.
  static int BarRow() {
    for (int row = 12; row <= 17; ++row)
      if (AttrAt(31, row) == 0x1F) return row;
    return 0;
  }
  static bool ScreenIsClearGrey() {
    for (int row = 1; row <= 25; ++row) {
      if (screen::RowText(row) != std::string(80, ' ')) return false;
      for (std::uint8_t attr : screen::RowAttrs(row))
        if (attr != 0x07) return false;
    }
    return true;
  }
};

// With no key queued the program stops at its first wait, with the start screen complete. The
// colour checks in pairs and threes mark the edges of highlights: the digit in MERVO1.CFG at
// column 58, and ESC between its brackets from 46. The cursor waits just behind the 40 characters
// of the prompt.
TEST_F(MainMenuTest, StartScreenShowsTheDisclaimerAndWaits) {
  EXPECT_TRUE(RunsOutOfKeys([this] { RunSetup(session); }));
  EXPECT_EQ(screen::RowText(1).substr(0, 56),
            "                        Mervo - the file upload checker.");
  EXPECT_EQ(AttrAt(25, 1), 10);
  EXPECT_EQ(Text(1, 7, 75),
            "This should give you the peace of mind that your system is being monitored.");
  EXPECT_EQ(Text(1, 9, 74),
            "Virus checking procedures as before.  Mervo will help protect your system ");
  EXPECT_EQ(AttrAt(1, 12), 7);
  EXPECT_EQ(Text(1, 14, 9), "WARNING! ");
  EXPECT_EQ(AttrAt(1, 15), 12);
  EXPECT_EQ(Text(1, 20, 10), " Mervo sup");
  EXPECT_EQ(AttrAt(2, 20), 3);
  EXPECT_EQ(Text(36, 21, 39), "node #1 would be MERVO1.CFG, and so on.");
  EXPECT_EQ(AttrAt(57, 21), 3);
  EXPECT_EQ(AttrAt(58, 21), 14);
  EXPECT_EQ(AttrAt(59, 21), 3);
  EXPECT_EQ(Text(20, 24, 40), "Press a key to continue, <ESC> to abort.");
  EXPECT_EQ(AttrAt(45, 24), 9);
  EXPECT_EQ(AttrAt(46, 24), 15);
  EXPECT_EQ(AttrAt(49, 24), 9);
  EXPECT_EQ(screen::CursorColumn(), 60);
  EXPECT_EQ(screen::CursorRow(), 24);
}

// Leaving here returns 0 and still has to clear the screen and show the cursor again.
TEST_F(MainMenuTest, EscOnTheStartScreenEndsWithoutTouchingTheFile) {
  screen::PushKeys({kKeyEsc});
  EXPECT_EQ(RunSetup(session), 0);
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(ScreenIsClearGrey());
  EXPECT_FALSE(screen::CursorHidden());
}

TEST_F(MainMenuTest, AnyOtherKeyLeadsToTheMainScreen) {
  screen::PushKeys({kKeyF1});
  EXPECT_TRUE(RunsOutOfKeys([this] { RunSetup(session); }));
  EXPECT_EQ(Text(33, 1, 13), "MervoSet v2.1");
  EXPECT_EQ(AttrAt(1, 1), 0x1F);
  EXPECT_EQ(AttrAt(80, 2), 0x1F);
  EXPECT_EQ(Text(24, 2, 32), "Current node being configured: x");
  EXPECT_EQ(AttrAt(22, 2), 0x1E);
  EXPECT_EQ(AttrAt(54, 2), 0x1E);
  EXPECT_EQ(AttrAt(55, 2), 0x1F);
  EXPECT_EQ(CharAt(1, 3), 0xB1);
  EXPECT_EQ(AttrAt(80, 25), 0x18);
  EXPECT_EQ(AttrAt(25, 7), 0x77);
  EXPECT_EQ(AttrAt(54, 8), 0x77);
  EXPECT_EQ(Text(25, 9, 30), std::string(30, '_'));
  EXPECT_EQ(AttrAt(25, 9), 0x7B);
  EXPECT_EQ(Text(35, 8, 9), "Main Menu");
  EXPECT_EQ(AttrAt(35, 8), 0x70);
  EXPECT_EQ(AttrAt(53, 19), 0x11);  // the panel's blank frame
  EXPECT_EQ(AttrAt(55, 10), 0x08);  // and its shadow
  const char* entries[] = {"Node Configuration", "Paths and Filenames", "General Setup",
                           "Save and Continue",  "Quit & Save Config",  "Exit Configuration"};
  // Entry n stands on row 11 + n. The cut to the entry's own length leaves out the blanks after
  // the shorter ones.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(Text(30, 11 + n, 19).substr(0, std::strlen(entries[n - 1])), entries[n - 1]);
  EXPECT_EQ(BarRow(), 12);
  // Taken from the second entry, since the bar covers the colours of the first.
  EXPECT_EQ(AttrAt(30, 13), 0x1B);  // first letters
  EXPECT_EQ(AttrAt(31, 13), 0x13);
  EXPECT_GE(screen::Counters().delayedMs, 100u);
}

TEST_F(MainMenuTest, QuitSavesTheDefaultsAndEnds) {
  for (std::uint8_t quit : {std::uint8_t{'q'}, std::uint8_t{'Q'}}) {
    // Removes the file of the round before, so each letter is tested on its own save, made from
    // the defaults.
    fs::remove(root_ / "MERVOCK.CFG");
    FreshScreen();
    screen::PushKeys({' ', quit});
    EXPECT_EQ(RunSetup(session), 0);
    const ConfigRecord defaults = DefaultConfigRecord();
    std::string bytes = SavedBytes();
    // The file is the record's plain memory image. The size has to be right before memcmp reads
    // that many bytes from the string.
    ASSERT_EQ(bytes.size(), sizeof defaults);
    EXPECT_EQ(std::memcmp(bytes.data(), &defaults, sizeof defaults), 0);
    EXPECT_TRUE(ScreenIsClearGrey());
  }
}

TEST_F(MainMenuTest, ExitAndEscEndWithoutSaving) {
  for (std::uint8_t key : {std::uint8_t{'e'}, std::uint8_t{'E'}, kKeyEsc}) {
    FreshScreen();
    // Goes through a setup screen first, to show that leaving it with ESC does not write the file
    // either.
    screen::PushKeys({' ', 'g', kKeyEsc, key});
    EXPECT_EQ(RunSetup(session), 0);
    EXPECT_FALSE(Saved()) << int(key);
  }
}

// A terminal sends Alt-E as ESC and E; read as two keys it would leave the
// field and pick "Exit Configuration", throwing the edits away.
TEST_F(MainMenuTest, AltLetterInAFieldLeavesNeitherTheScreenNorTheProgram) {
  screen::PushKeys({' ', 'n'});
  // Sent as terminal bytes, so the two are decoded together. The literal is split because e is a
  // hex digit and would join the escape.
  screen::PushTerminalBytes("\x1b" "e");
  EXPECT_TRUE(RunsOutOfKeys([this] { RunSetup(session); }));
  EXPECT_EQ(Text(1, 5, 13), "System name: ");
}

// The bar returns to row 15, the fourth entry, so the menu remembers the choice it has just
// carried out.
TEST_F(MainMenuTest, SaveAndContinueWritesAndComesBackToTheMenu) {
  screen::PushKeys({' ', 'g', kKeyEsc, 's'});
  EXPECT_TRUE(RunsOutOfKeys([this] { RunSetup(session); }));
  EXPECT_TRUE(Saved());
  EXPECT_EQ(BarRow(), 15);

  FreshScreen();
  screen::PushKeys({' ', 's', 'e'});  // a later exit does not undo the save
  EXPECT_EQ(RunSetup(session), 0);
  EXPECT_TRUE(Saved());
}

// MERVOCK.CFG is always written; the chosen node's file gets the same record.
TEST_F(MainMenuTest, SavingWritesTheChosenNodesFileToo) {
  screen::PushKeys({' ', 's', 'e'});  // no node chosen yet: MERVOCK.CFG alone
  EXPECT_EQ(RunSetup(session), 0);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"MERVOCK.CFG"});

  FreshScreen();
  // Adds 3 to the system name, so the saved record differs from the defaults. Up then wraps from
  // the first field to the node field, where the digit is typed, and n declines the question that
  // follows.
  screen::PushKeys({' ', 'n', kKeyEnd});
  screen::PushText(" 3");
  screen::PushKeys({kKeyUp, '3', 'n', kKeyEsc, 'q'});  // node 3, its parameters not loaded
  EXPECT_EQ(RunSetup(session), 0);
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"MERVO3.CFG", "MERVOCK.CFG"}));
  // Both files have to be byte for byte the same, whichever of them is read later.
  EXPECT_EQ(BytesOf("MERVO3.CFG"), BytesOf("MERVOCK.CFG"));
  ConfigRecord saved{};
  ASSERT_EQ(LoadConfigOverDefaults(saved, "MERVO3.CFG").error, 0);
  EXPECT_EQ(TextOf(saved.SystemName), "Riverbend Junction 3");
}

TEST_F(MainMenuTest, ANodeFileThatCannotBeWrittenIsNamedAndTheProgramGoesOn) {
  NodeDigit = '4';
  // A directory in the file's place makes the write fail whatever rights the user running the test
  // has.
  fs::create_directory(root_ / "MERVO4.CFG");
  MainMenuState& state = session.Menu;
  state.MenuChoice = 5;  // "Quit & Save Config"
  DispatchMenuChoice(session);
  EXPECT_TRUE(RunsOutOfKeys([&] { SaveOrReport(session); }));
  EXPECT_EQ(Text(22, 12, 32), "MERVO4.CFG could not be written:");
  // MERVOCK.CFG is written although the node's file fails.
  EXPECT_TRUE(Saved());

  FreshScreen();
  // The call above stopped while the message was waiting for a key, so the quit request is set
  // again before a run that can finish. Enter closes the message, and the request has to be gone:
  // ending now would lose the chance to try again.
  state.QuitRequested = true;
  screen::PushKeys({kKeyEnter});
  SaveOrReport(session);
  EXPECT_FALSE(state.QuitRequested);
}

// The bar stands on the entry last opened, not back on the first one, and the letters work in
// either case.
TEST_F(MainMenuTest, TheBarComesBackOnTheScreenLastChosen) {
  struct Case {
    std::uint8_t letter;
    int row;
  } cases[] = {{'n', 12}, {'P', 13}, {'g', 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("menu letter ") + static_cast<char>(c.letter));
    FreshScreen();
    screen::PushKeys({' ', c.letter, kKeyEsc});
    if (c.letter == 'P') screen::PushKeys({'n'});  // no to creating the receive directory
    EXPECT_TRUE(RunsOutOfKeys([this] { RunSetup(session); }));
    EXPECT_EQ(BarRow(), c.row) << c.letter;
    EXPECT_EQ(Text(33, 1, 13), "MervoSet v2.1");
  }
}

// The stored file must win over the defaults, and the edit must go on top of it. The result is
// read back from disk into a new record, so it proves the save and not just what is in memory.
TEST_F(MainMenuTest, TheFileIsLoadedAtStartAndEditsReachTheSave) {
  ConfigRecord stored = DefaultConfigRecord();
  StoreText(stored.SystemName, "Loaded BBS");
  ASSERT_EQ(SaveConfig(stored), 0);
  screen::PushKeys({' ', 'n', kKeyEnd});
  screen::PushText(" II");
  screen::PushKeys({kKeyEsc, 'q'});
  EXPECT_EQ(RunSetup(session), 0);
  ConfigRecord saved{};
  ASSERT_EQ(LoadConfigOverDefaults(saved).error, 0);
  EXPECT_EQ(TextOf(saved.SystemName), "Loaded BBS II");
}

TEST_F(MainMenuTest, ALoadErrorEndsTheProgramWithTheDosError) {
  // Something that exists but cannot be read is an error, unlike a missing file, which leaves the
  // defaults in force.
  fs::create_directory(root_ / "MERVOCK.CFG");
  screen::PushKeys({' '});
  try {
    RunSetup(session);
    FAIL() << "the program went on";
  } catch (const screen::ProgramEnded& end) {
    EXPECT_NE(end.exitCode, 0);
  }
}

TEST_F(MainMenuTest, AFailedSaveIsShownAndTheProgramGoesOn) {
  MainMenuState& state = session.Menu;
  state.MenuChoice = 5;  // "Quit & Save Config"
  DispatchMenuChoice(session);
  // Made after the choice is dispatched, so the failure meets SaveOrReport when it writes.
  fs::create_directory(root_ / "MERVOCK.CFG");
  StoreText(Config.SystemName, "Unsaved");
  EXPECT_TRUE(RunsOutOfKeys([&] { SaveOrReport(session); }));
  EXPECT_EQ(Text(24, 10, 23), "Configuration Not Saved");
  EXPECT_EQ(Text(22, 12, 33), "MERVOCK.CFG could not be written:");
  EXPECT_EQ(Text(22, 13, 14), "Access denied.");

  FreshScreen();
  // Starts from a clean menu state, as the run above was broken off at the message; choosing 5
  // again brings back both requests, to save and to quit.
  state = MainMenuState{};
  state.MenuChoice = 5;
  DispatchMenuChoice(session);
  screen::PushKeys({kKeyEnter});
  SaveOrReport(session);
  // After a failed save both requests are dropped, the edit is still in Config and the obstacle on
  // disk is untouched, so the operator can go on and save again.
  EXPECT_FALSE(state.QuitRequested);
  EXPECT_FALSE(state.SaveRequested);
  EXPECT_EQ(TextOf(Config.SystemName), "Unsaved");
  EXPECT_TRUE(fs::is_directory(root_ / "MERVOCK.CFG"));
  EXPECT_EQ(AttrAt(20, 10), 0x07);  // the window is closed
}

}  // namespace
