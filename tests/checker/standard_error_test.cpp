// Refusals and run-time errors of the real mervock reach standard error too,
// for a node script that sends standard output to a file or /dev/null, and
// show once when both streams are one file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/checker/bbs_test.h"

namespace {

struct ErrorCase {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  bool readOnlyUpload;
  int exitCode;
  std::string message;
};

const ErrorCase kCases[] = {
    {{}, {}, false, 1, "Usage: MERVOCK.EXE [ComPort] <UploadPath, see manual if required>"},
    {{"1", "C:\\BBS\\FILES"}, {{"MERVO_TIMEOUT", "2x"}}, false, 1,
     "MERVO_TIMEOUT=\"2x\" is not a time limit: give seconds (90 or 90s), minutes (2m), hours (1h), or 0 for none"},
    {{"7", "C:\\BBS\\FILES"}, {}, false, 1, "Illegal ComPort 7"},
    {{"1", "C:\\BBS\\FILES"}, {}, true, 5, "Runtime error 5: cannot open README ({receive}/README): the file is read-only"},
};

class StandardError : public BbsTest {
 protected:
  RunResult Run(const ErrorCase& c, RunOptions options) {
    for (const auto& [name, value] : c.env) options.env[name] = value;
    WriteHostFile(tree.receive + "/README", "upload");
    if (c.readOnlyUpload) MakeReadOnly(tree.receive + "/README");
    return RunMervock(tree, c.args, options);
  }
  std::string Errors() const { return ReadHostFile(tree.root + "/SCREEN.OUT.ERR"); }
  // The case's message with the receive directory's host path in it.
  std::string Message(const ErrorCase& c) const {
    std::string message = c.message;
    if (std::size_t at = message.find("{receive}"); at != std::string::npos) message.replace(at, 9, tree.receive);
    return message;
  }
};

}  // namespace

TEST_F(StandardError, CarriesEveryRefusalAndRunTimeErrorWhenOutputGoesElsewhere) {
  for (const ErrorCase& c : kCases) {
    RunOptions options;
    options.screenFd = open("/dev/null", O_WRONLY);
    RunResult run = Run(c, options);
    close(options.screenFd);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_EQ(Errors(), Message(c) + "\n");
  }
}

TEST_F(StandardError, ShowsNothingTwiceWhenItIsStandardOutput) {
  for (const ErrorCase& c : kCases) {
    RunOptions options;
    options.wrapper = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    RunResult run = Run(c, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    std::size_t first = run.screen.find(Message(c));
    EXPECT_NE(first, std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find(Message(c), first + 1), std::string::npos) << run.screen;
    EXPECT_EQ(Errors(), "");
  }
}
