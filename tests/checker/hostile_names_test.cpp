// Uploads whose host names are wildcards, paths, options or shell text: each
// is examined exactly once, handed to the scanner as one argument, and
// nothing outside the checker's directories is touched.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/checker/bbs_tree.h"

namespace {

using Names = std::vector<std::string>;

// No entry holds a slash or a NUL byte, so each can be one file name in the receive directory and
// one record of the recorder. None is refused by its extension either, so the tests can expect the
// whole list to be scanned and kept.
const Names kHostileNames = {
    "*.*", "?.TXT", "a\\b.txt", "-rf", "--help", ".hidden", "...", "x..y", "with blank.txt", "$(touch PWNED).txt",
    "`touch PWNED`", "semi;colon&amp|pipe", "quote'\"s", "line\nbreak", "C:\\BBS\\HOLD\\X.TXT", "%F", "trail.",
    std::string(200, 'L') + ".txt", "Twin.txt", "TWIN.TXT", "twin.TXT", "\x82t\x82.txt", "com1.zip", "NUL", "aux", "Con.Txt",
    ".mervo-tmp-upload"};

// Splits the recorder's NUL-separated output.
Names Records(const std::string& bytes) {
  // The bytes "A\0B\0" give {"A", "B"}: the first record ends at 1, the next starts at 2 and ends
  // at 3, and the loop stops at 4. An empty argument would still show up, as an empty record.
  Names records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\0', at);
    records.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return records;
}

// SetUp changes the configuration in memory without writing it, so a test makes its own changes
// first and calls WriteConfig before RunMervock.
class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = MakeBbsTree();
    // printf repeats its format for each argument, so a path split at a blank would leave two
    // records instead of one. The scanner is started anew for each scan, hence the appending.
    WriteScript(tree, "REC.SH", "printf '%s\\0' \"$@\" >> \"$(dirname \"$0\")/RECORD\"\n");
    StoreText(tree.config.VirusScanner, "C:\\UTIL\\REC.SH");
    // Without engines, com1.zip is scanned as a plain file and adds no record for an unpacked
    // tree.
    tree.config.EngineCount = 0;
    // Each file holds its own name, so a later read shows whether the right upload sits under a
    // path.
    for (const std::string& name : kHostileNames) WriteHostFile(tree.receive + "/" + name, name);
    WriteHostFile(tree.root + "/BBS/KEEP.TXT", "outside");
    WriteHostFile(tree.root + "/BBS/X.TXT", "outside");
  }
  void TearDown() override { RemoveBbsTree(tree); }

  Names Scanned() const { return Records(ReadHostFile(tree.util + "/RECORD")); }

  // The exact listing also catches a stray new file in the BBS directory. PWNED is what the two
  // touch names would create if a shell ever ran them, in whatever directory it was working.
  void ExpectNothingOutsideTouched() const {
    EXPECT_EQ(ReadHostFile(tree.root + "/BBS/KEEP.TXT"), "outside");
    EXPECT_EQ(ListDir(tree.root + "/BBS"), (Names{"FILES", "HOLD", "KEEP.TXT", "MERVO", "TEMP", "X.TXT"}));
    EXPECT_FALSE(HostExists(tree.home + "/PWNED"));
    EXPECT_FALSE(HostExists(tree.receive + "/PWNED"));
    EXPECT_FALSE(HostExists(tree.util + "/PWNED"));
    EXPECT_TRUE(TestDirLeftovers(tree).empty());
  }

  BbsTree tree;
};

}  // namespace

TEST_F(HostileNames, EachUploadIsScannedOnceByItsOwnPath) {
  // With 'N' the uploads stay in the receive directory, where their contents are compared after
  // the run.
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  Names scanned = Scanned();
  Names expected;
  for (const std::string& name : kHostileNames) expected.push_back(tree.receive + "/" + name);
  // Sorted, because the order of the scans is not under test. Equal lists still rule out a skipped
  // upload, a second scan and a path cut into several arguments.
  std::sort(scanned.begin(), scanned.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scanned, expected);
  for (const std::string& name : kHostileNames) EXPECT_EQ(ReadHostFile(tree.receive + "/" + name), name) << name;
  ExpectNothingOutsideTouched();
}

// Case twins arrive side by side: the first keeps its name, the others
// take free ones.
TEST_F(HostileNames, MovedUploadsKeepTheirNamesAndCaseTwinsAllArrive) {
  WriteConfig(tree);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(Scanned().size(), kHostileNames.size());
  EXPECT_EQ(ListDir(tree.receive), Names{"TEST"});
  // Listed in byte order, capitals before small letters, to match the sorted contents below.
  const Names twins = {"TWIN.TXT", "Twin.txt", "twin.TXT"};
  Names twinContents;
  for (const std::string& name : ListDir(tree.files)) {
    // Which twin gets a new name is left open, so they are gathered by their first four letters
    // and told apart by content. No other hostile name starts this way.
    if (name.size() >= 4 && (name.compare(0, 4, "Twin") == 0 || name.compare(0, 4, "TWIN") == 0 ||
                             name.compare(0, 4, "twin") == 0)) {
      twinContents.push_back(ReadHostFile(tree.files + "/" + name));
    }
  }
  std::sort(twinContents.begin(), twinContents.end());
  EXPECT_EQ(twinContents, twins);
  for (const std::string& name : kHostileNames) {
    if (std::find(twins.begin(), twins.end(), name) != twins.end()) continue;
    EXPECT_EQ(ReadHostFile(tree.files + "/" + name), name) << name;
  }
  // The same count on both sides means that no upload was lost or overwritten and that nothing
  // extra arrived.
  EXPECT_EQ(ListDir(tree.files).size(), kHostileNames.size());
  ExpectNothingOutsideTouched();
}

TEST_F(HostileNames, ARejectedWildcardNameDeletesOnlyItself) {
  // Accepted uploads are not moved away here, so a file missing after the run was deleted.
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  WriteHostFile(tree.receive + "/*.BAT", "wild");
  WriteHostFile(tree.receive + "/?.bat", "wild");
  WriteHostFile(tree.receive + "/KEEP.ME", "keep");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_FALSE(HostExists(tree.receive + "/*.BAT"));
  EXPECT_FALSE(HostExists(tree.receive + "/?.bat"));
  EXPECT_EQ(ReadHostFile(tree.receive + "/KEEP.ME"), "keep");
  for (const std::string& name : kHostileNames) EXPECT_TRUE(HostExists(tree.receive + "/" + name)) << name;
  ExpectNothingOutsideTouched();
}

// The caller's system runs GAME.BAT. and .BAT as batch files, though their
// DOS aliases have no extension: the reject list sees the name it sees.
// (GAME.BAT~ and "GAME. BAT" have aliases ending in .BAT.)
TEST_F(HostileNames, RejectedExtensionsAreFoundAsTheCallersSystemReadsTheName) {
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  // The shared uploads go first, so that the log lines counted below come from the table alone.
  for (const std::string& name : kHostileNames) unlink((tree.receive + "/" + name).c_str());
  struct Case {
    std::string name;
    bool rejected;
  } cases[] = {
      {"GAME.BAT", true},      {"GAME.BAT.", true},   {"GAME.BAT...", true}, {"game.bat. .", true},
      {".BAT", true},          {".sys", true},        {"..BAT", true},       {"GAME.TXT.BAT.", true},
      {"GAME.BAT~", true},     {"GAME. BAT", true},   {"GAME.BAT.TXT", false}, {"BAT", false},
      {"BAT.", false},         {"GAME.BA", false},    {"...", false},          {"BAT.EXE", false},
  };
  for (const Case& c : cases) WriteHostFile(tree.receive + "/" + c.name, c.name);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  std::size_t rejectedLines = 0;
  // The step past each hit keeps find from returning the same line again.
  for (std::size_t at = 0; (at = run.log.find(" was attempted to be uploaded.", at)) != std::string::npos; ++at) ++rejectedLines;
  std::size_t rejected = 0;
  Names scanned = Scanned();
  for (const Case& c : cases) {
    std::string path = tree.receive + "/" + c.name;
    EXPECT_EQ(HostExists(path), !c.rejected) << c.name;
    // A rejected upload must never reach the scanner, and an accepted one must reach it exactly
    // once.
    EXPECT_EQ(std::count(scanned.begin(), scanned.end(), path), c.rejected ? 0 : 1) << c.name;
    rejected += c.rejected;
  }
  EXPECT_EQ(rejectedLines, rejected) << run.log;
  ExpectNothingOutsideTouched();
}

TEST_F(HostileNames, ArchivesWithHostileNamesAreUnpackedByTheirOwnPath) {
  // Turns the first engine back on after SetUp set the count to 0, so the ZIPs are unpacked.
  tree.config.EngineCount = 1;
  WriteConfig(tree);
  for (const std::string& name : kHostileNames) unlink((tree.receive + "/" + name).c_str());
  // These would be read as options, split at the blank, run as a command, matched against the
  // other archives, or taken for the engine command's own %F placeholder.
  const Names archives = {"--help.zip", "-o x.zip", "a b;c$(id).zip", "*.zip", "%F.zip"};
  for (const std::string& name : archives) MakeZip(tree, name, {{"INSIDE.TXT", name}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  std::size_t passed = 0;
  for (std::size_t at = 0; (at = run.log.find("passed ZIP test.", at)) != std::string::npos; ++at) ++passed;
  EXPECT_EQ(passed, archives.size()) << run.log;
  // Each archive's own file by its own path, then its unpacked tree.
  Names scanned = Scanned();
  Names ownFiles, expected;
  // Five archives give ten records, with the archive's path at even places and the test directory
  // at odd ones. One argument too many would shift the pairs and fail here.
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    if (i % 2 == 0) ownFiles.push_back(scanned[i]);
    else EXPECT_EQ(scanned[i], tree.test);
  }
  for (const std::string& name : archives) expected.push_back(tree.receive + "/" + name);
  std::sort(ownFiles.begin(), ownFiles.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ownFiles, expected);
  for (const std::string& name : archives) EXPECT_TRUE(HostExists(tree.files + "/" + name)) << name;
  ExpectNothingOutsideTouched();
}
