// Failed file and directory operations end the real mervock with the error
// number as exit code and a report naming what failed; the upload stays where
// it was and no partial file is left anywhere.
#include <gtest/gtest.h>

#include "tests/checker/bbs_tree.h"

namespace {

using Names = std::vector<std::string>;

class Failures : public ::testing::Test {
 protected:
  void SetUp() override { tree = MakeBbsTree(); }
  void TearDown() override { RemoveBbsTree(tree); }
  void Configure(FixedText<255>& field, const char* value) {
    SetText(field, value);
    WriteConfig(tree);
  }
  bool Reported(const RunResult& run, const std::string& report) {
    return run.screen.find("\nRuntime error " + report + "\n") != std::string::npos;
  }
  BbsTree tree;
};

}  // namespace

TEST_F(Failures, MissingHoldDirectoryKeepsTheUpload) {
  Configure(tree.config.HoldDir, "C:\\BBS\\GONE");
  WriteHostFile(tree.receive + "/BROKEN.ZIP", "no archive");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(Reported(run, "3: cannot create a file in C:\\BBS\\GONE for BROKEN.ZIP")) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.receive + "/BROKEN.ZIP"), "no archive");
  EXPECT_NE(run.log.find("Error in BROKEN.ZIP!  ERROR: 9"), std::string::npos) << run.log;
}

TEST_F(Failures, MissingTestAndHomeDirectories) {
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  Configure(tree.config.TestDir, "C:\\BBS\\NOTEST");
  RunResult noTest = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(noTest.exitCode, 3);
  EXPECT_TRUE(Reported(noTest, "3: cannot change to C:\\BBS\\NOTEST")) << noTest.screen;
  EXPECT_TRUE(HostExists(tree.receive + "/GOOD.ZIP"));

  RemoveBbsTree(tree);
  tree = MakeBbsTree();
  WriteHostFile(tree.receive + "/README", "r");
  Configure(tree.config.TestDir, "C:\\BBS\\NOTEST");
  RunResult plain = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(plain.exitCode, 3);
  EXPECT_TRUE(Reported(plain, "3: cannot lock C:\\BBS\\NOTEST")) << plain.screen;

  RemoveBbsTree(tree);
  tree = MakeBbsTree();
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  Configure(tree.config.HomeDir, "C:\\BBS\\NOHOME");
  RunResult noHome = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(noHome.exitCode, 3);
  EXPECT_TRUE(Reported(noHome, "3: cannot change to C:\\BBS\\NOHOME")) << noHome.screen;
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.ZIP"});
  EXPECT_NE(noHome.log.find("GOOD.ZIP passed VIRUS scan."), std::string::npos);
}

TEST_F(Failures, ReadOnlyUploadsCanBeNeitherDeletedNorMoved) {
  WriteHostFile(tree.receive + "/BAD.BAT", "x");
  MakeReadOnly(tree.receive + "/BAD.BAT");
  RunResult rejected = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(rejected.exitCode, 5);
  EXPECT_TRUE(Reported(rejected, "5: cannot delete BAD.BAT in C:\\BBS\\TEMP")) << rejected.screen;
  EXPECT_TRUE(HostExists(tree.receive + "/BAD.BAT"));

  RemoveBbsTree(tree);
  tree = MakeBbsTree();
  WriteHostFile(tree.receive + "/README", "r");
  MakeReadOnly(tree.receive + "/README");
  RunResult moved = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(moved.exitCode, 5);
  EXPECT_TRUE(Reported(moved, "5: cannot open README")) << moved.screen;
  EXPECT_TRUE(ListDir(tree.files).empty());
  EXPECT_TRUE(HostExists(tree.receive + "/README"));
}

TEST_F(Failures, DiskFullWhileMovingIsErrorHundredAndOne) {
  Configure(tree.config.LogFile, "");
  std::string bytes = PatternBytes(300000, 'f');
  WriteHostFile(tree.receive + "/BIG.DAT", bytes);
  RunResult run = RunMervock(tree, {"0", "C:\\BBS\\FILES"}, WithFileSizeLimit(100000));
  EXPECT_EQ(run.exitCode, 101) << run.screen;
  EXPECT_TRUE(Reported(run, "101: cannot copy into C:\\BBS\\FILES for BIG.DAT")) << run.screen;
  EXPECT_TRUE(ListDir(tree.files).empty());
  EXPECT_EQ(ReadHostFile(tree.receive + "/BIG.DAT"), bytes);
}

TEST_F(Failures, ACallerDeviceThatCannotBeOpenedEndsTheRun) {
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_COM1", "/no/such/dir/tty"));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(Reported(run, std::to_string(run.exitCode) + ": cannot open COM1")) << run.screen;
}
