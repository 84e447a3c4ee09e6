// Every path of the per-file checks, through the real mervock with the real
// unzip, unar and clamscan: the caller's bytes, the log and where each file
// ends, with and without moving passed files to the upload directory.
#include <gtest/gtest.h>

#include "tests/checker/bbs_tree.h"

namespace {

using Names = std::vector<std::string>;

const std::string kStamp = "03-07 09:41pm";
const std::string kBlank = " \r\n";
const std::string kMoving = " Moving file to Upload directory,  please wait..." + kBlank + kBlank;
const std::string kSuspect = "  Suspected virus found in file!  Moving off-line, please wait..." + kBlank + kBlank;

std::string Rejected(const std::string& name) {
  return kBlank + name + " is not accepted on this system!\r\n" + kBlank + "   Deleting file, please wait....." +
         kBlank + kBlank;
}

std::string Damaged(const std::string& name, const std::string& ext) {
  return kBlank + "Un" + ext + "ing " + name + ", please wait..." + kBlank + "     Error in " + ext + " file! \a\r\n" +
         kBlank + "       Moving file off-line for Sysop review, please wait...." + kBlank + kBlank;
}

std::string Unpacked(const std::string& name, const std::string& ext, bool clean, bool moved) {
  std::string caller = kBlank + "Un" + ext + "ing " + name + ", please wait...OK\r\n" + kBlank +
                       "    Scanning files for virus, please wait...";
  if (!clean) return caller + kBlank + kSuspect;
  return caller + "OK\r\n" + kBlank + (moved ? kMoving : "");
}

std::string Plain(const std::string& name, bool clean, bool moved) {
  std::string caller = kBlank + "    Scanning " + name + " for virus, please wait...";
  if (!clean) return caller + kBlank + kBlank + kSuspect;
  return caller + "OK\r\n" + kBlank + (moved ? kMoving : "");
}

class RunPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = MakeBbsTree();
    WriteHostFile(tree.receive + "/BAD.BAT", "@echo off\r\n");
    WriteHostFile(tree.receive + "/BROKEN.ZIP", "PK\x03\x04 this is no archive");
    MakeTar(tree, "CLEAN.TAR", {{"NOTES.TXT", "notes"}});
    WriteHostFile(tree.receive + "/EICAR.COM", EicarBytes());
    MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}, {"B.TXT", "b"}});
    WriteHostFile(tree.receive + "/README", "plain text");
    MakeZip(tree, "VIRUS.ZIP", {{"EICAR.COM", EicarBytes()}, {"OK.TXT", "ok"}});
  }
  void TearDown() override { RemoveBbsTree(tree); }

  std::string ExpectedLog() const {
    return " !----> BAD.BAT was attempted to be uploaded.  " + kStamp + "\r\n" +
           "    --> Error in BROKEN.ZIP!  ERROR: 9  " + kStamp + "\r\n" +
           "      @ CLEAN.TAR passed TAR test.  " + kStamp + "\r\n" +
           "      @ CLEAN.TAR passed VIRUS scan.  " + kStamp + "\r\n" +
           "      @ GOOD.ZIP passed ZIP test.  " + kStamp + "\r\n" +
           "      @ GOOD.ZIP passed VIRUS scan.  " + kStamp + "\r\n" +
           "      @ README passed VIRUS scan.  " + kStamp + "\r\n" +
           "      @ VIRUS.ZIP passed ZIP test.  " + kStamp + "\r\n" +
           "     --> VIRUS.ZIP FAILED virus scan!   ERROR: 1  " + kStamp + "\r\n";
  }
  std::string ExpectedCaller(bool moved) const {
    return "\r\n\r\n" + Rejected("BAD.BAT") + Damaged("BROKEN.ZIP", "ZIP") + Unpacked("CLEAN.TAR", "TAR", true, moved) +
           Plain("EICAR.COM", false, moved) + Unpacked("GOOD.ZIP", "ZIP", true, moved) + Plain("README", true, moved) +
           Unpacked("VIRUS.ZIP", "ZIP", false, moved);
  }

  BbsTree tree;
};

}  // namespace

TEST_F(RunPaths, PassedFilesGoToTheUploadDirectory) {
  RunResult run = RunMervock(tree, {"1", "c:\\bbs\\files"}, FixedClock());
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(run.caller, ExpectedCaller(true));
  EXPECT_EQ(run.log, ExpectedLog());
  EXPECT_EQ(ListDir(tree.receive), Names{"TEST"});
  EXPECT_EQ(ListDir(tree.hold), (Names{"BROKEN.ZIP", "EICAR.COM", "VIRUS.ZIP"}));
  EXPECT_EQ(ListDir(tree.files), (Names{"CLEAN.TAR", "GOOD.ZIP", "README"}));
  EXPECT_TRUE(ListDir(tree.test).empty());
  EXPECT_EQ(ReadHostFile(tree.files + "/README"), "plain text");
  EXPECT_EQ(ReadHostFile(tree.hold + "/EICAR.COM"), EicarBytes());
}

TEST_F(RunPaths, WithoutCopyPassedFilesStayInTheReceiveDirectory) {
  tree.config.CopyUploads = 'y';
  WriteConfig(tree);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, FixedClock());
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(run.caller, ExpectedCaller(false));
  EXPECT_EQ(run.log, ExpectedLog());
  EXPECT_EQ(ListDir(tree.receive), (Names{"CLEAN.TAR", "GOOD.ZIP", "README", "TEST"}));
  EXPECT_EQ(ListDir(tree.hold), (Names{"BROKEN.ZIP", "EICAR.COM", "VIRUS.ZIP"}));
  EXPECT_TRUE(ListDir(tree.files).empty());
}

TEST_F(RunPaths, LocalScreenShowsTheSameTextsAndNothingGoesToAPortWithPortZero) {
  RunResult run = RunMervock(tree, {"0", "C:\\BBS\\FILES"}, FixedClock());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.caller, "");
  EXPECT_NE(run.screen.find("UnZIPing GOOD.ZIP, please wait...\n"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("BAD.BAT is not accepted on this system!\n"), std::string::npos);
  EXPECT_NE(run.screen.find("     Error in ZIP file! \a\n"), std::string::npos);
  EXPECT_EQ(run.screen.find('\r'), std::string::npos);
}

TEST_F(RunPaths, TheCallerReadsThroughAFifo) {
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, FixedClockThroughFifo(tree.root + "/COM1"));
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(run.caller, ExpectedCaller(true));
}

TEST_F(RunPaths, TheCallerReadsOnATerminal) {
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, FixedClockOnATerminal());
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(run.caller, ExpectedCaller(true));
}

TEST_F(RunPaths, ASecondRunAddsToTheLogAfterItsEndOfFileMark) {
  WriteHostFile(tree.home + "/FILE.LOG", "earlier\r\n\x1a");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, FixedClock());
  EXPECT_EQ(run.log, "earlier\r\n" + ExpectedLog());
}
