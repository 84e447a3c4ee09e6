// The checker scanning through a real clamd, as a production node does:
// clamdscan hands each file to the daemon over its socket.
#include <gtest/gtest.h>

#include "tests/checker/bbs_test.h"
#include "tests/support/private_clamd.h"

namespace {

using Names = std::vector<std::string>;

TEST_F(BbsTest, UploadsAreScannedThroughClamd) {
  PrivateClamd clamd = StartClamd("MERVO.NDB", EicarSignature());
  WriteScript(tree, "SCAN.SH", "exec " + ClamdscanCommand(clamd) + " \"$@\"\n");
  MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "hello"}});
  MakeZip(tree, "INFECTED.ZIP", {{"README.TXT", "hello"}, {"EICAR.COM", EicarBytes()}});
  WriteHostFile(tree.receive + "/NOTES.TXT", "plain, with " + EicarBytes());
  WriteHostFile(tree.receive + "/MINUTES.DOC", "plain and clean");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  StopClamd(clamd);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.ZIP", "MINUTES.DOC"})) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), (Names{"INFECTED.ZIP", "NOTES.TXT"})) << run.screen;
  EXPECT_NE(run.log.find("INFECTED.ZIP FAILED virus scan!   ERROR: 1"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("GOOD.ZIP passed VIRUS scan."), std::string::npos) << run.log;
}

}  // namespace
