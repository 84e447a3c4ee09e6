// Every path of the per-file checks, through the real mervock with the real
// unzip, unar and clamscan: the caller's bytes, the log and where each file
// ends, with and without moving passed files to the upload directory.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/checker/bbs_tree.h"

namespace {

using Names = std::vector<std::string>;

const std::string kStamp = "03-07 09:41pm";

// How one side shows the lines: the caller ends a line with CR LF; the local
// screen ends it with a line feed and starts a fresh line before every
// outside program, whose own output then stands between the waiting text
// and its result.
struct Side {
  std::string end;         // a line end
  std::string beforeRun;   // before an outside program runs
};
const Side kCaller{"\r\n", ""};
const Side kScreen{"\n", "\n"};

std::string Blank(const Side& side) { return " " + side.end; }

std::string Moving(const Side& side) {
  return " Moving file to Upload directory,  please wait..." + Blank(side) + Blank(side);
}

std::string Suspect(const Side& side) {
  return "  Suspected virus found in file!  Moving off-line, please wait..." + Blank(side) + Blank(side);
}

std::string Rejected(const Side& side, const std::string& name) {
  return Blank(side) + name + " is not accepted on this system!" + side.end + Blank(side) +
         "   Deleting file, please wait....." + Blank(side) + Blank(side);
}

// `engineSays` is the engine's own output, which only the local screen shows.
std::string Damaged(const Side& side, const std::string& name, const std::string& ext,
                    const std::string& engineSays) {
  return Blank(side) + "Un" + ext + "ing " + name + ", please wait..." + side.beforeRun + engineSays + Blank(side) +
         "     Error in " + ext + " file! \a" + side.end + Blank(side) +
         "       Moving file off-line for Sysop review, please wait...." + Blank(side) + Blank(side);
}

std::string Unpacked(const Side& side, const std::string& name, const std::string& ext, bool clean, bool moved) {
  std::string shown = Blank(side) + "Un" + ext + "ing " + name + ", please wait..." + side.beforeRun + "OK" +
                      side.end + Blank(side) + "    Scanning files for virus, please wait..." + side.beforeRun;
  if (!clean) return shown + Blank(side) + Suspect(side);
  return shown + "OK" + side.end + Blank(side) + (moved ? Moving(side) : "");
}

std::string Plain(const Side& side, const std::string& name, bool clean, bool moved) {
  std::string shown = Blank(side) + "    Scanning " + name + " for virus, please wait..." + side.beforeRun;
  if (!clean) return shown + Blank(side) + Blank(side) + Suspect(side);
  return shown + "OK" + side.end + Blank(side) + (moved ? Moving(side) : "");
}

class RunPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = MakeBbsTree();
    WriteHostFile(tree.receive + "/BAD.BAT", "@echo off\r\n");
    WriteHostFile(tree.receive + "/BROKEN.ZIP", "this is no archive");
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
  // What unzip says of BROKEN.ZIP, on the local screen only.
  std::string UnzipSaysNoArchive(const Side& side) const {
    if (&side == &kCaller) return "";
    std::string path = tree.receive + "/BROKEN.ZIP";
    return "[" + path + "]\n" +
           "  End-of-central-directory signature not found.  Either this file is not\n"
           "  a zipfile, or it constitutes one disk of a multi-part archive.  In the\n"
           "  latter case the central directory and zipfile comment will be found on\n"
           "  the last disk(s) of this archive.\n"
           "unzip:  cannot find zipfile directory in one of " + path + " or\n" +
           "        " + path + ".zip, and cannot find " + path + ".ZIP, period.\n";
  }
  std::string Expected(const Side& side, bool moved) const {
    return side.end + side.end + Rejected(side, "BAD.BAT") +
           Damaged(side, "BROKEN.ZIP", "ZIP", UnzipSaysNoArchive(side)) +
           Unpacked(side, "CLEAN.TAR", "TAR", true, moved) + Plain(side, "EICAR.COM", false, moved) +
           Unpacked(side, "GOOD.ZIP", "ZIP", true, moved) + Plain(side, "README", true, moved) +
           Unpacked(side, "VIRUS.ZIP", "ZIP", false, moved);
  }
  std::string ExpectedCaller(bool moved) const { return Expected(kCaller, moved); }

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
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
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

// The engines and the scanner here run quietly, so the screen holds the
// checker's own texts, byte for byte, and only unzip's complaint about the
// damaged archive between them.
TEST_F(RunPaths, LocalScreenShowsTheSameTextsAndNothingGoesToAPortWithPortZero) {
  RunResult run = RunMervock(tree, {"0", "C:\\BBS\\FILES"}, FixedClock());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.caller, "");
  EXPECT_EQ(run.screen, Expected(kScreen, true));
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

// A checker started with standard streams closed (by a daemon, say) still
// keeps the local screen's text away from the caller and the log, whichever
// descriptor they get.
TEST_F(RunPaths, WithoutStandardStreamsTheCallerAndTheLogGetOnlyTheirOwnBytes) {
  for (std::vector<int> closed : {std::vector<int>{1}, {0, 1, 2}, {1, 2}}) {
    RemoveBbsTree(tree);
    SetUp();
    RunOptions options;
    options.closedStreams = closed;
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.caller, ExpectedCaller(true));
    EXPECT_EQ(run.log.find("please wait"), std::string::npos) << run.log;
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 9) << run.log;
    EXPECT_EQ(ListDir(tree.files), (Names{"CLEAN.TAR", "GOOD.ZIP", "README"}));
  }
}
