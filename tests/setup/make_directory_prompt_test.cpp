#include "setup/make_directory_prompt.h"

#include <fstream>

#include "setup/screen_layout.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

namespace fs = std::filesystem;

class MakeDirectoryTest : public SetupScreenTest {
 protected:
  bool IsDir(const fs::path& p) const { return fs::is_directory(root_ / p); }
  void MakeFile(const fs::path& p) const { std::ofstream(root_ / p) << "x"; }
};

TEST_F(MakeDirectoryTest, WalkCreatesEveryMissingDirectoryFromTheRootDown) {
  fs::create_directory(root_ / "BBS");
  MakeFile("BBS/KEEP.TXT");
  DirectoryWalkResult result = CreateDirectoryPath("C:\\BBS\\TEMP\\TEST");
  EXPECT_EQ(result.Error, 0);
  EXPECT_FALSE(result.NothingToCreate);
  EXPECT_TRUE(IsDir("BBS/TEMP/TEST"));
  EXPECT_TRUE(fs::exists(root_ / "BBS/KEEP.TXT"));  // an existing directory is left alone
}

TEST_F(MakeDirectoryTest, WalkTakesEveryPathForm) {
  fs::create_directory(root_ / "WORK");
  struct Case {
    std::string path;
    fs::path made;
  } cases[] = {
      {"\\BBS\\HOLD", "BBS/HOLD"},                    // the root of the current drive
      {"C:\\BBS\\TEMP\\", "BBS/TEMP"},                 // one trailing backslash
      {"TEMP", "TEMP"},                                // relative to the current directory
      {"UP\\LOAD", "UP/LOAD"},                         // relative, with its parent made too
      {(root_ / "srv/bbs/temp").string(), "SRV/BBS/TEMP"},  // a host absolute path
  };
  for (const Case& c : cases) {
    DirectoryWalkResult result = CreateDirectoryPath(c.path);
    EXPECT_EQ(result.Error, 0) << c.path;
    EXPECT_TRUE(IsDir(c.made)) << c.path;
  }
}

TEST_F(MakeDirectoryTest, WalkOfANameWithoutDirectoryCreatesNothing) {
  for (std::string_view path : {"", "C:", "C:\\", "\\", "/"}) {
    DirectoryWalkResult result = CreateDirectoryPath(path);
    EXPECT_TRUE(result.NothingToCreate) << path;
    EXPECT_EQ(result.Error, 0) << path;
  }
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(MakeDirectoryTest, WalkStopsAtTheFirstFailureAndKeepsWhatItMade) {
  fs::create_directories(root_ / "BBS");
  MakeFile("BBS/FILE");
  DirectoryWalkResult blocked = CreateDirectoryPath("C:\\BBS\\NEW\\..\\FILE\\SUB");
  EXPECT_NE(blocked.Error, 0);
  EXPECT_TRUE(IsDir("BBS/NEW"));

  DirectoryWalkResult noDrive = CreateDirectoryPath("Q:\\BBS");
  EXPECT_EQ(noDrive.Error, 15);
}

// The prompt's window interior starts at screen column 11, row 6.
constexpr int kInteriorCol = 10;
constexpr int kInteriorRow = 5;

TEST_F(MakeDirectoryTest, PromptIsARedWindowWithATone) {
  screen::PushKeys({kKeyEnter, kKeyEsc, kKeyF1, 'x'});
  EXPECT_TRUE(RunsOutOfKeys([] { MakeDirectoryPrompt("C:\\BBS\\TEMP"); }));
  EXPECT_EQ(CharAt(10, 5), 0xD5);
  EXPECT_EQ(AttrAt(10, 5), 0x40);
  EXPECT_EQ(CharAt(39, 14), 0xBE);
  EXPECT_EQ(Text(13, 5, 17), " Make Directory  ");
  EXPECT_EQ(AttrAt(14, 5), 0xCE);
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 2, 23), "The directory does not ");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 3, 24), "exist, would you like to");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 4, 10), "Create it?");
  EXPECT_EQ(AttrAt(kInteriorCol + 2, kInteriorRow + 4), 0x4E);
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 6, 20), "Enter Y to Create or");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 7, 20), "Enter N to continue.");
  EXPECT_EQ(AttrAt(41, 10), 0x08);  // the shadow on the right
  // The tone sounds while the window opens and stops before the first key.
  EXPECT_EQ(screen::Counters().tones, (std::vector<unsigned>{750, 0}));
  EXPECT_TRUE(fs::is_empty(root_));  // Enter, ESC, F1 and other letters do not answer
}

TEST_F(MakeDirectoryTest, NoCreatesNothingAndGivesTheScreenBack) {
  WriteAt(12, 7, "BENEATH", 0x07);
  screen::PushKeys({'n'});
  MakeDirectoryPrompt("C:\\BBS\\TEMP");
  EXPECT_TRUE(fs::is_empty(root_));
  EXPECT_EQ(Text(12, 7, 7), "BENEATH");
  EXPECT_EQ(AttrAt(10, 5), 0x07);
  EXPECT_FALSE(screen::CursorHidden());
}

TEST_F(MakeDirectoryTest, YesCreatesTheParentAndTheDirectory) {
  screen::PushKeys({'y'});
  MakeDirectoryPrompt("C:\\BBS\\TEMP");
  EXPECT_TRUE(IsDir("BBS/TEMP"));
  EXPECT_EQ(AttrAt(10, 5), 0x07);
  EXPECT_FALSE(screen::CursorHidden());
}

TEST_F(MakeDirectoryTest, AFailureIsShownInThePromptAndEditingGoesOn) {
  screen::PushKeys({'Y'});
  EXPECT_TRUE(RunsOutOfKeys([] { MakeDirectoryPrompt("Q:\\BBS"); }));
  EXPECT_EQ(CharAt(kInteriorCol + 13, kInteriorRow + 4), 'Y');
  EXPECT_EQ(AttrAt(kInteriorCol + 13, kInteriorRow + 4), 0xCF);
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 6, 26), "Could not create it:      ");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 7, 26), "Invalid drive.            ");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 8, 21), "Press a key to go on.");

  FreshScreen();
  screen::PushKeys({'Y', kKeyF1});
  MakeDirectoryPrompt("Q:\\BBS");  // returns after the key
  EXPECT_EQ(AttrAt(10, 5), 0x07);
  EXPECT_EQ(screen::KeysLeft(), 0u);
}

TEST_F(MakeDirectoryTest, YesOnANameWithoutDirectorySaysSo) {
  screen::PushKeys({'Y'});
  EXPECT_TRUE(RunsOutOfKeys([] { MakeDirectoryPrompt(""); }));
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 6, 21), "There is no directory");
  EXPECT_EQ(Text(kInteriorCol + 2, kInteriorRow + 7, 15), "name to create.");
}

// The reason under "Could not create it:" (and in the save failure window)
// is a sentence, also for a number the table has no words for.
TEST(ErrorSentence, CapitalisedWithAFullStop) {
  struct Case { int error; const char* sentence; };
  const Case cases[] = {
      {3, "Path not found."},
      {2, "Path not found."},  // a missing name on the way is a missing path
      {15, "Invalid drive."},
      {5, "Access denied."},
      {83, "DOS error 83."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorSentence(c.error), c.sentence) << c.error;
}

}  // namespace
