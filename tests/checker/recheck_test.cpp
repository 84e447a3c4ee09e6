// mervock --rescan and --release on real trees with unzip and clamscan: what
// moves and what stays, the log lines and the results lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/checker/bbs_test.h"

namespace {

using nlohmann::json;
using Names = std::vector<std::string>;

std::vector<json> ResultLines(const std::string& path) {
  std::vector<json> lines;
  if (!HostExists(path)) return lines;
  std::istringstream in(ReadHostFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

class Recheck : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    results = tree.root + "/results.jsonl";
  }
  RunResult Run(const std::vector<std::string>& args) {
    return RunMervock(tree, args, WithEnv("MERVO_RESULTS", results));
  }
  std::string results;
};

// The upload and hold directories after new signatures: a file that now
// fails leaves the upload directory, one with a now rejected extension too;
// nothing passed is moved or logged; held files all stay, and the one that
// now passes is named with the alias --release takes.
TEST_F(Recheck, RescanHoldsWhatNowFailsAndNamesTheHeldFilesThatPass) {
  WriteHostFile(tree.files + "/GOOD.TXT", "a clean file");
  WriteHostFile(tree.files + "/NEWVIR.TXT", EicarBytes());
  WriteHostFile(tree.files + "/OLD.BAT", "@echo off\r\n");
  MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "clean"}});
  MakeZip(tree, "BADARC.ZIP", {{"EICAR.COM", EicarBytes()}});
  ASSERT_EQ(rename((tree.receive + "/GOOD.ZIP").c_str(), (tree.files + "/GOOD.ZIP").c_str()), 0);
  ASSERT_EQ(rename((tree.receive + "/BADARC.ZIP").c_str(), (tree.files + "/BADARC.ZIP").c_str()), 0);
  ASSERT_EQ(symlink("GOOD.TXT", (tree.files + "/LINK.TXT").c_str()), 0);
  WriteHostFile(tree.hold + "/STILLBAD.COM", EicarBytes());
  WriteHostFile(tree.hold + "/Clean notes.txt", "a false alarm");
  WriteHostFile(tree.receive + "/WAITING.TXT", "not looked at by a rescan");

  RunResult run = Run({"--rescan", "0", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.TXT", "GOOD.ZIP", "LINK.TXT"}));
  EXPECT_EQ(ListDir(tree.hold), (Names{"BADARC.ZIP", "Clean notes.txt", "NEWVIR.TXT", "OLD.BAT", "STILLBAD.COM"}));
  EXPECT_EQ(ListDir(tree.receive), (Names{"TEST", "WAITING.TXT"}));
  EXPECT_EQ(TestDirLeftovers(tree), Names{});
  // The failures' own lines, as an upload's: none for a suspect plain file.
  std::regex expectedLog(
      " !----> OLD\\.BAT was attempted to be uploaded\\.  \\d\\d-\\d\\d \\d\\d:\\d\\d[ap]m\r\n"
      "     --> BADARC\\.ZIP FAILED virus scan!   ERROR: 1  \\d\\d-\\d\\d \\d\\d:\\d\\d[ap]m\r\n|"
      "     --> BADARC\\.ZIP FAILED virus scan!   ERROR: 1  \\d\\d-\\d\\d \\d\\d:\\d\\d[ap]m\r\n"
      " !----> OLD\\.BAT was attempted to be uploaded\\.  \\d\\d-\\d\\d \\d\\d:\\d\\d[ap]m\r\n");
  EXPECT_TRUE(std::regex_match(run.log, expectedLog)) << run.log;

  std::map<std::string, json> lines;
  for (const json& line : ResultLines(results)) lines[line.at("dos_name").get<std::string>()] = line;
  ASSERT_EQ(lines.size(), 3u) << ReadHostFile(results);
  for (const char* held : {"NEWVIR.TXT", "OLD.BAT", "BADARC.ZIP"}) {
    SCOPED_TRACE(held);
    EXPECT_EQ(lines[held].at("outcome"), "held");
    EXPECT_EQ(lines[held].at("path"), tree.hold + "/" + held);
  }
  EXPECT_EQ(lines["NEWVIR.TXT"].at("status"), 1);
  EXPECT_TRUE(lines["OLD.BAT"].at("status").is_null());

  std::smatch releasable;
  ASSERT_TRUE(std::regex_search(run.screen, releasable,
                                std::regex("    Releasable: (\\S+) \\(Clean notes\\.txt\\): mervock --release (\\S+)")))
      << run.screen;
  EXPECT_EQ(releasable[1], releasable[2]);
  EXPECT_EQ(run.screen.find("Releasable: STILLBAD.COM"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Rescan done: 2 files in the hold directory, 1 of them now pass; 5 files in the upload "
                            "directory, 3 of them moved off-line; 1 other entries passed over."),
            std::string::npos)
      << run.screen;

  // The name the rescan gave releases the long-named file.
  RunResult release = Run({"--release", releasable[1], "C:\\BBS\\FILES"});
  EXPECT_EQ(release.exitCode, 0) << release.screen;
  EXPECT_EQ(ReadHostFile(tree.files + "/Clean notes.txt"), "a false alarm");
}

// A held file that passes now goes back to the upload directory under a
// free name, with the passed lines of the log and a results line.
TEST_F(Recheck, ReleaseMovesAHeldFileThatPassesWithItsPassedLines) {
  WriteHostFile(tree.hold + "/FALSE.TXT", "a false alarm");
  WriteHostFile(tree.files + "/FALSE.TXT", "another upload of that name");
  RunResult run = Run({"--release", "false.txt", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ListDir(tree.hold), Names{});
  EXPECT_EQ(ReadHostFile(tree.files + "/FALSE~1.TXT"), "a false alarm");
  EXPECT_EQ(ReadHostFile(tree.files + "/FALSE.TXT"), "another upload of that name");
  EXPECT_TRUE(std::regex_match(run.log, std::regex("      @ FALSE\\.TXT passed VIRUS scan\\.  [^\r]*\r\n"))) << run.log;
  std::vector<json> lines = ResultLines(results);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("outcome"), "passed");
  EXPECT_EQ(lines[0].at("path"), tree.files + "/FALSE~1.TXT");
}

// A held virus stays held: the release is refused with its reason, and
// nothing is written; --force moves it unchecked, recorded as such in the
// results file only.
TEST_F(Recheck, AHeldVirusStaysHeldUnlessForced) {
  WriteHostFile(tree.hold + "/VIRUS.COM", EicarBytes());
  RunResult refused = Run({"--release", "VIRUS.COM", "C:\\BBS\\FILES"});
  EXPECT_EQ(refused.exitCode, 1) << refused.screen;
  EXPECT_NE(refused.screen.find("   ERROR:  VIRUS.COM still fails: FAILED virus scan (status 1); it stays in the "
                                "hold directory"),
            std::string::npos)
      << refused.screen;
  EXPECT_EQ(ListDir(tree.hold), Names{"VIRUS.COM"});
  EXPECT_EQ(ListDir(tree.files), Names{});
  EXPECT_EQ(refused.log, "");
  EXPECT_EQ(ResultLines(results).size(), 0u);

  RunResult forced = Run({"--release", "--force", "VIRUS.COM", "C:\\BBS\\FILES"});
  EXPECT_EQ(forced.exitCode, 0) << forced.screen;
  EXPECT_EQ(ListDir(tree.hold), Names{});
  EXPECT_EQ(ReadHostFile(tree.files + "/VIRUS.COM"), EicarBytes());
  EXPECT_EQ(forced.log, "");
  std::vector<json> lines = ResultLines(results);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("outcome"), "released unchecked");
  EXPECT_TRUE(lines[0].at("status").is_null());
  EXPECT_EQ(lines[0].at("path"), tree.files + "/VIRUS.COM");
}

TEST_F(Recheck, ReleaseRefusesANameThatIsNotHeld) {
  WriteHostFile(tree.receive + "/NEW.TXT", "an upload, not held");
  RunResult run = Run({"--release", "NEW.TXT", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.screen.find("   ERROR:  NEW.TXT is not in the hold directory C:\\BBS\\HOLD"), std::string::npos)
      << run.screen;
  EXPECT_EQ(ReadHostFile(tree.receive + "/NEW.TXT"), "an upload, not held");
}

// The upload directory is used by both, whatever CopyUploads says, so the
// host's root is refused there as it is for a run that moves files there.
TEST_F(Recheck, BothRefuseTheHostsRootAsTheUploadDirectory) {
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  WriteHostFile(tree.hold + "/HELD.TXT", "held");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--rescan", "0", "/"}, {"--release", "HELD.TXT", "/"}}) {
    RunResult run = Run(args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_NE(run.screen.find("The upload directory is the host's root directory /"), std::string::npos)
        << run.screen;
  }
  EXPECT_EQ(ListDir(tree.hold), Names{"HELD.TXT"});
}

}  // namespace

namespace {

// A scanner that fails everything would send the whole upload directory
// off-line: the rescan stops before it checks anything.
TEST_F(Recheck, RescanWithAScannerThatFailsACleanFileMovesNothing) {
  WriteScript(tree, "SCAN.SH", "exit 2\n");
  WriteHostFile(tree.files + "/GOOD.TXT", "a clean file");
  RunResult run = Run({"--rescan", "0", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.screen.find("   ERROR:  the virus scanner fails a clean file (status 2), so nothing was checked "
                            "again"),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.TXT"});
  EXPECT_EQ(ListDir(tree.hold), Names{});
  EXPECT_EQ(run.log, "");
}

}  // namespace
