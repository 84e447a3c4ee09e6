// The test directory is the real mervock's own: it marks an empty one at
// the first run and keeps the marker through every emptying, and it never
// takes one that holds files without the marker (a TestDir set to the
// sysop's C:\BBS\DOORS), neither to run nor in the self-test.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;

class TestDirMarker : public BbsTest {
 protected:
  // The sysop's door programs, which a careless TestDir names.
  void UseDoorsAsTestDir() {
    MakeDirs(tree.root + "/BBS/DOORS/GAME");
    WriteHostFile(tree.root + "/BBS/DOORS/LORD.EXE", "a door");
    WriteHostFile(tree.root + "/BBS/DOORS/GAME/SCORES.DAT", "scores");
    Configure(tree.config.TestDir, "C:\\BBS\\DOORS");
  }
};

}  // namespace

TEST_F(TestDirMarker, AnEmptyTestDirectoryIsMarkedAndKeepsItsMarkerThroughEveryEmptying) {
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}, {"SUB/B.TXT", "b"}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_NE(run.log.find("GOOD.ZIP passed VIRUS scan."), std::string::npos) << run.log;
  EXPECT_EQ(ListDir(tree.test), Names{".mervock-test"});
  EXPECT_EQ(ReadHostFile(tree.test + "/.mervock-test"), "");
}

TEST_F(TestDirMarker, AForeignTestDirectoryIsRefusedAndLeftAsItIs) {
  UseDoorsAsTestDir();
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  std::map<std::string, std::string> before = SnapshotTree(tree.root + "/BBS");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 1);
  std::string refusal = "   ERROR:  TestDir C:\\BBS\\DOORS (" + tree.root +
                        "/BBS/DOORS) is not empty and holds no .mervock-test: it may hold someone's files, and the "
                        "checker empties its test directory whole; empty it, or name an empty directory.\n";
  EXPECT_NE(run.screen.find(refusal), std::string::npos) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.root + "/SCREEN.OUT.ERR"), refusal);
  EXPECT_TRUE(SnapshotTree(tree.root + "/BBS") == before) << "something was touched";

  RunResult selfTest = RunMervock(tree, {"--self-test", "1", "C:\\BBS\\FILES"});
  EXPECT_EQ(selfTest.exitCode, 1);
  EXPECT_NE(selfTest.screen.find("FAILED  Directory settings keep uploads safe: TestDir C:\\BBS\\DOORS ("),
            std::string::npos)
      << selfTest.screen;
  EXPECT_NE(selfTest.screen.find("empty it, or name an empty directory: the checker refuses to run"), std::string::npos)
      << selfTest.screen;
  EXPECT_TRUE(SnapshotTree(tree.root + "/BBS") == before) << "the self-test touched something";
}

// Once the sysop has emptied it, it is taken as any empty directory.
TEST_F(TestDirMarker, ATestDirectoryEmptiedByTheSysopIsTaken) {
  UseDoorsAsTestDir();
  std::filesystem::remove_all(tree.root + "/BBS/DOORS/GAME");
  std::filesystem::remove(tree.root + "/BBS/DOORS/LORD.EXE");
  WriteHostFile(tree.receive + "/README", "r");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.root + "/BBS/DOORS"), Names{".mervock-test"});
}
