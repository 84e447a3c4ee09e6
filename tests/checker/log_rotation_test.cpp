// A log rotated while the real mervock runs: the lines after the rotation
// go to the file of the log's name, made anew, as do the results lines;
// nothing is lost and nothing goes on into the rotated file.
#include <gtest/gtest.h>

#include "tests/checker/bbs_test.h"

namespace {

class LogRotation : public BbsTest {
 protected:
  // The scanner rotates (runs `rotate` on) the log and the results file
  // while it scans B.TXT.
  void ScannerRotatesAtB(const std::string& rotate) {
    results = tree.root + "/results.jsonl";
    std::string files = tree.home + "/FILE.LOG " + results;
    WriteScript(tree, "ROT.SH", "case \"$1\" in */B.TXT) for f in " + files + "; do " + rotate +
                                    "; done ;; esac\nexit 0\n");
    Configure(tree.config.VirusScanner, "C:\\UTIL\\ROT.SH");
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) WriteHostFile(tree.receive + "/" + name, name);
  }
  static std::size_t LinesIn(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
  std::string results;
};

}  // namespace

TEST_F(LogRotation, TheLinesAfterARenameGoToTheNewLog) {
  ScannerRotatesAtB("mv \"$f\" \"$f.1\"");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results));
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  std::string rotated = ReadHostFile(tree.home + "/FILE.LOG.1");
  EXPECT_NE(rotated.find("A.TXT passed VIRUS scan."), std::string::npos) << rotated;
  EXPECT_EQ(LinesIn(rotated), 1u) << rotated;
  std::string log = ReadHostFile(tree.home + "/FILE.LOG");
  EXPECT_NE(log.find("B.TXT passed VIRUS scan."), std::string::npos) << log;
  EXPECT_NE(log.find("C.TXT passed VIRUS scan."), std::string::npos) << log;
  EXPECT_EQ(LinesIn(log), 2u) << log;
  EXPECT_EQ(LinesIn(ReadHostFile(results + ".1")), 1u);
  EXPECT_EQ(LinesIn(ReadHostFile(results)), 2u);
}

// A log removed (or rotated with `create`, which leaves a new empty file)
// is written anew under its name.
TEST_F(LogRotation, ALogRemovedOrMadeAnewIsWrittenUnderItsName) {
  for (const char* rotate : {"rm \"$f\"", "mv \"$f\" \"$f.1\" && : > \"$f\""}) {
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    ScannerRotatesAtB(rotate);
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_RESULTS", results));
    ASSERT_EQ(run.exitCode, 0) << run.screen;
    std::string log = ReadHostFile(tree.home + "/FILE.LOG");
    EXPECT_EQ(LinesIn(log), 2u) << rotate << "\n" << log;
    EXPECT_EQ(log.find("A.TXT"), std::string::npos) << log;
    EXPECT_EQ(LinesIn(ReadHostFile(results)), 2u) << rotate;
  }
}
