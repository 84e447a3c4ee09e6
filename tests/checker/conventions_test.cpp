// The options every program answers alike, run on the real binaries in a
// node's home directory that holds a configuration, a log and uploads: they
// answer on standard output and touch nothing.
#include <gtest/gtest.h>

#include "shared/version.h"
#include "tests/checker/bbs_test.h"

namespace {

struct Answer {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Adds to the BBS tree three uploads and a log with a line in it, so that a program which scans,
// moves or logs anything would change the snapshot of the tree.
class Conventions : public BbsTest {
 protected:
  void SetUp() override {
    // The base class makes the tree that the lines below write into, so it goes first.
    BbsTest::SetUp();
    // A second tree for the captured output: written under tree.root, the output files would
    // themselves show up as a change.
    outputs = MakeScratchTree();
    MakeZip(tree, "GOOD.ZIP", {{"README.TXT", "hello"}});
    WriteHostFile(tree.receive + "/VIRUS.COM", EicarBytes());
    WriteHostFile(tree.receive + "/NOTES.TXT", "plain");
    WriteHostFile(tree.home + "/FILE.LOG", "an earlier line\r\n");
  }
  void TearDown() override {
    RemoveScratchTree(outputs);
    BbsTest::TearDown();
  }
  // Runs a program in the home directory; its output goes outside the tree.
  Answer Run(const std::string& program, const std::vector<std::string>& args) {
    RunOptions options;
    options.program = program;
    std::string screen = outputs.root + "/OUT";
    Answer answer;
    // The program has to end before its output files are read, or they could be incomplete.
    answer.exitCode = WaitMervock(StartMervock(tree, args, options, screen));
    answer.out = ReadHostFile(screen);
    // Standard error is read from a file beside the screen file, here OUT.ERR, which keeps the two
    // streams apart for the checks.
    answer.err = ReadHostFile(screen + ".ERR");
    return answer;
  }
  ScratchTree outputs;
};

const char* const kPrograms[] = {"mervock", "mervoset", "mervocfg"};

TEST_F(Conventions, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  // Taken once, before the first program runs, so a change made by one program is not hidden by a
  // later snapshot.
  auto before = SnapshotTree(tree.root);
  for (const std::string program : kPrograms) {
    for (const char* help : {"--help", "-h"}) {
      Answer answer = Run(program, {help});
      EXPECT_EQ(answer.exitCode, 0) << program << " " << help;
      // The first letter is left out of the search, so "Usage: " and "usage: " both match.
      EXPECT_NE(answer.out.find("sage: " + program), std::string::npos) << program << ": " << answer.out;
      EXPECT_EQ(answer.err, "") << program;
    }
    Answer version = Run(program, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << program;
    EXPECT_EQ(version.out, program + " " + std::string(kMervoVersion) + "\n");
    EXPECT_EQ(SnapshotTree(tree.root), before) << program;
  }
  // The same tree does change under a real check, so the snapshot would see it.
  EXPECT_EQ(Run("mervock", {"0"}).exitCode, 0);
  EXPECT_NE(SnapshotTree(tree.root), before);
}

TEST_F(Conventions, WordsTheProgramsDoNotTakeAreRefusedBeforeAnythingIsTouched) {
  // One refused call: message is how standard error must begin, and the exit code differs by
  // program, 1 for mervock and 2 for the other two.
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {"mervock", {"--frob"}, 1, "mervock: unknown option --frob\n"},
      {"mervock", {"-x", "C:\\BBS\\FILES"}, 1, "mervock: unknown option -x\n"},
      {"mervock", {"--help", "C:\\BBS\\FILES"}, 1, "mervock: --help takes no other parameter\n"},
      {"mervock", {"--version", "1"}, 1, "mervock: --version takes no other parameter\n"},
      {"mervoset", {"--frob"}, 2, "mervoset: takes no parameters"},
      {"mervoset", {"--help", "x"}, 2, "mervoset: takes no parameters"},
      {"mervocfg", {"--version", "x"}, 2, "mervocfg: --version takes no other word\n"},
  };
  auto before = SnapshotTree(tree.root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args[0]);
    Answer answer = Run(c.program, c.args);
    EXPECT_EQ(answer.exitCode, c.exitCode) << c.program << " " << c.args[0];
    // Finding the message at position 0 makes this a prefix match, since the usage text checked
    // next may follow it.
    EXPECT_EQ(answer.err.rfind(c.message, 0), 0u) << answer.err;
    EXPECT_NE(answer.err.find("sage: " + c.program), std::string::npos) << answer.err;
    EXPECT_EQ(answer.out, "");
  }
  // One comparison after the loop covers all seven calls; if it fails, the calls have to be run
  // singly to see which one wrote.
  EXPECT_EQ(SnapshotTree(tree.root), before);
}

}  // namespace
