/*
 * Walks the six fields of the paths screen with scripted keys and checks what is stored, what is
 * drawn and when the offer to create a directory appears. Leaving one of the four directory fields
 * stores its text and then tests the directory; a missing one opens a prompt that takes the next
 * key as its answer. Scripts therefore need an 'n' or 'y' after such a move, or MakeEveryDirectory
 * beforehand. The log path and the copy setting raise no prompt. The fields form a ring, so Up
 * from the first reaches the copy setting.
 */
#include "setup/paths_screen.h"

#include <algorithm>

#include "setup_fixture.h"
#include "shared/strings.h"
#include "toolkit/key_codes.h"

namespace {

namespace fs = std::filesystem;

class PathsScreenTest : public SetupScreenTest {
 protected:
  // Every directory of the record exists, so no creation prompt shows.
  void MakeEveryDirectory() {
    // Creating BBS/TEMP/TEST makes BBS/TEMP on the way, so three calls cover the receive, test,
    // hold and home directories.
    for (const char* dir : {"BBS/TEMP/TEST", "BBS/HOLD", "BBS/MERVO"}) fs::create_directories(root_ / dir);
    StoreText(Config.HomeDir, "C:\\BBS\\MERVO");
  }
  // Counts the creation prompts by their opening tone of 750; the 0 that ends each tone is not
  // counted. FreshScreen must start the counters anew, since a loop below expects one prompt per
  // case.
  static long Prompts() {
    const std::vector<unsigned>& tones = screen::Counters().tones;
    return std::count(tones.begin(), tones.end(), 750u);
  }
  // Column 20 is the first cell of the four directory fields and column 28 that of the log path,
  // which has a longer label.
  static bool EditingRow(int row) { return AttrAt(20, row) == 0x70 || AttrAt(28, row) == 0x70; }
  static bool CopyFieldActive() {
    return AttrAt(31, 15) == 0x70 && AttrAt(33, 15) == 0x70 && screen::CursorColumn() == 32 &&
           screen::CursorRow() == 15;
  }
};

TEST_F(PathsScreenTest, DrawsTheSixFieldsBelowTheHeader) {
  MakeEveryDirectory();
  screen::PushKeys({kKeyUp});  // to the copy-uploads field
  EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
  EXPECT_EQ(Text(1, 5, 30), "Receive Directory: C:\\BBS\\TEMP");
  EXPECT_EQ(Text(4, 7, 32), "Test Directory: C:\\BBS\\TEMP\\TEST");
  EXPECT_EQ(Text(4, 9, 27), "Hold Directory: C:\\BBS\\HOLD");
  EXPECT_EQ(Text(4, 11, 28), "Home Directory: C:\\BBS\\MERVO");
  EXPECT_EQ(Text(1, 13, 48), "Path and filename for log: C:\\BBS\\MERVO\\FILE.LOG");
  EXPECT_EQ(Text(1, 15, 32), "Copy file to upload directory: Y");
  for (int row : {5, 7, 9, 11, 13, 15}) EXPECT_EQ(AttrAt(4, row), 3) << row;
  for (int row : {5, 7, 9, 11}) EXPECT_EQ(AttrAt(20, row), 7) << row;
  EXPECT_EQ(AttrAt(28, 13), 7);
  EXPECT_EQ(Text(10, 23, 16), "F1 for help/info");
  EXPECT_EQ(Text(50, 23, 11), "ESC to exit");
  EXPECT_TRUE(CopyFieldActive());
}

TEST_F(PathsScreenTest, DirectoriesAreStoredInUpperCaseWithoutOneTrailingBackslash) {
  struct Case {
    std::string typed;
    std::string stored;
  } cases[] = {{"c:\\bbs\\temp\\", "C:\\BBS\\TEMP"}, {"c:\\x\\\\", "C:\\X\\"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("typed " + c.typed);
    FreshScreen();
    PushRetype(c.typed);
    screen::PushKeys({kKeyEnter, 'n'});
    EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); })) << c.typed;
    EXPECT_EQ(TextOf(Config.ReceiveDir), c.stored);
    // The field spans 58 cells from column 20; comparing the padding too shows that nothing typed
    // remains behind the shorter stored text.
    EXPECT_EQ(Text(20, 5, 58), c.stored + std::string(58 - c.stored.size(), ' '));
    EXPECT_EQ(Prompts(), 1) << c.typed;
    EXPECT_TRUE(EditingRow(7));
  }
}

TEST_F(PathsScreenTest, AMissingDirectoryIsOfferedEveryTimeItsFieldIsLeft) {
  // Enter leaves the receive field, Up leaves the test field and Enter leaves the receive field
  // again: three departures, each answered with 'n'.
  screen::PushKeys({kKeyEnter, 'n', kKeyUp, 'n', kKeyEnter, 'n'});
  EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
  EXPECT_EQ(Prompts(), 3);
  EXPECT_TRUE(fs::is_empty(root_));
  EXPECT_EQ(TextOf(Config.ReceiveDir), "C:\\BBS\\TEMP");  // "N" keeps the value
}

TEST_F(PathsScreenTest, EscOnADirectoryStoresItAndOffersToCreateItBeforeLeaving) {
  PushRetype("c:\\new\\recv");
  screen::PushKeys({kKeyEsc, 'y'});
  PathsScreen(session);
  EXPECT_EQ(TextOf(Config.ReceiveDir), "C:\\NEW\\RECV");
  EXPECT_TRUE(fs::is_directory(root_ / "NEW/RECV"));
}

TEST_F(PathsScreenTest, AHostPathIsStoredInUpperCaseAndCreatedWithItsParents) {
  const std::string typed = (root_ / "srv/bbs/temp").string();
  PushRetype(typed);
  screen::PushKeys({kKeyEsc, 'y'});
  PathsScreen(session);
  EXPECT_EQ(TextOf(Config.ReceiveDir), UpperStr(typed));
  // The stored text upper-cases the scratch root as well, yet the new directories must land under
  // the real root, so existing parts have to be matched without regard to case.
  EXPECT_TRUE(fs::is_directory(root_ / "SRV/BBS/TEMP"));
}

TEST_F(PathsScreenTest, ExistingDirectoriesAreNotOffered) {
  MakeEveryDirectory();
  screen::PushKeys({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
  EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
  EXPECT_EQ(Prompts(), 0);
  EXPECT_TRUE(EditingRow(13));
}

TEST_F(PathsScreenTest, TheLogPathIsUpperCasedKeepsItsBackslashAndIsNotTested) {
  MakeEveryDirectory();
  // Two Ups go round the ring: first to the copy setting, then to the log path.
  screen::PushKeys({kKeyUp, kKeyUp});
  PushRetype("c:\\logs\\");
  screen::PushKeys({kKeyEnter});
  EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
  EXPECT_EQ(TextOf(Config.LogFile), "C:\\LOGS\\");
  EXPECT_EQ(Text(28, 13, 10), "C:\\LOGS\\  ");
  EXPECT_EQ(Prompts(), 0);
  EXPECT_TRUE(CopyFieldActive());
}

TEST_F(PathsScreenTest, F9AndF10StoreTheTextAndStayOnTheField) {
  MakeEveryDirectory();
  screen::PushKeys({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnd, 'x', kKeyF9, kKeyF10});
  EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
  EXPECT_EQ(TextOf(Config.LogFile), "C:\\BBS\\MERVO\\FILE.LOGX");
  EXPECT_TRUE(EditingRow(13));
}

TEST_F(PathsScreenTest, CopyUploadsTakesYNAndSpace) {
  MakeEveryDirectory();
  // Space turns 'N' into 'Y', while 'Y', 'y' and even '?' become 'N'. The keys q and F9 change
  // nothing.
  struct Case {
    char before;
    std::uint8_t key;
    char after;
  } cases[] = {{'N', ' ', 'Y'}, {'Y', ' ', 'N'}, {'y', ' ', 'N'}, {'?', ' ', 'N'},
               {'N', 'y', 'Y'}, {'Y', 'n', 'N'}, {'Y', 'q', 'Y'}, {'Y', kKeyF9, 'Y'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value ") + c.before + ", key " + std::to_string(c.key));
    FreshScreen();
    Config.CopyUploads = c.before;
    screen::PushKeys({kKeyUp, c.key});
    EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
    EXPECT_EQ(Config.CopyUploads, c.after) << c.before << " " << int(c.key);
    EXPECT_EQ(CharAt(32, 15), c.after);
    EXPECT_TRUE(CopyFieldActive());  // the field is entered again
  }
}

TEST_F(PathsScreenTest, CopyUploadsLeavesByEnterUpAndEsc) {
  MakeEveryDirectory();
  struct Case {
    std::uint8_t key;
    int editRow;
  } cases[] = {{kKeyEnter, 5}, {kKeyDown, 5}, {kKeyUp, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    FreshScreen();
    screen::PushKeys({kKeyUp, c.key});
    EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
    EXPECT_TRUE(EditingRow(c.editRow)) << int(c.key);
    EXPECT_EQ(AttrAt(31, 15), 0x07);
  }
  FreshScreen();
  screen::PushKeys({kKeyUp, kKeyEsc});
  PathsScreen(session);
}

TEST_F(PathsScreenTest, F1OnEachFieldOpensItsPageAndComesBack) {
  // Without the directories a Down out of a missing one would open the prompt, and that would
  // swallow the keys meant for the next fields.
  MakeEveryDirectory();
  struct Case {
    int downs;
    std::string title;
    int row;
    int fieldRow;
  } cases[] = {{0, "Receive Directory", 9, 5}, {1, "Test Directory", 9, 7},
               {2, "Hold Directory", 11, 9},   {3, "Home Directory", 13, 11},
               {4, "Path\\Name for Log File", 3, 13}, {5, "Copy Uploads", 5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const int titleLength = static_cast<int>(c.title.size());
    FreshScreen();
    for (int i = 0; i < c.downs; ++i) screen::PushKeyCode(kKeyDown);
    screen::PushKeys({kKeyF1});
    EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); }));
    EXPECT_EQ(Text(14, c.row, titleLength), c.title);

    FreshScreen();
    for (int i = 0; i < c.downs; ++i) screen::PushKeyCode(kKeyDown);
    screen::PushKeys({kKeyF1, kKeyF1});  // the second F1 only closes the page
    EXPECT_TRUE(RunsOutOfKeys([this] { PathsScreen(session); })) << c.title;
    EXPECT_NE(Text(14, c.row, titleLength), c.title);
    EXPECT_TRUE(c.fieldRow == 15 ? CopyFieldActive() : EditingRow(c.fieldRow)) << c.title;
  }
}

}  // namespace
