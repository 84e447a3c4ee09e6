// The break handlers, seen from outside: a helper process installs them and
// runs programs as the checker does, and the test signals it.
#include "platform/host/break_handling.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/platform/host/host_test_util.h"

namespace {


struct SignalCase {
  int signal;
  const char* name;
};

class BreakHandlingTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("MERVO_TIMEOUT"); }

  // The helper with a program running: returns the program's pid.
  pid_t StartHelperWithChild(host_test::Started& helper) {
    helper = host_test::Start({HOST_HELPER, "child", pidFile_});
    if (helper.pid <= 0 || !host_test::WaitForFile(pidFile_)) return 0;
    return host_test::PidInFile(pidFile_);
  }

  ScratchDir dir_;
  std::string pidFile_ = dir_ / "child.pid";
};

TEST_F(BreakHandlingTest, BreakWithNoProgramRunningEndsWith255) {
  for (SignalCase c : {SignalCase{SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"}}) {
    host_test::Started helper = host_test::Start({HOST_HELPER, "idle"});
    ASSERT_GT(helper.pid, 0);
    ASSERT_EQ(host_test::ReadLine(helper.output), "ready");
    kill(helper.pid, c.signal);
    int status = host_test::ExitStatus(helper.pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), host::kBreakExitCode) << c.name;
    close(helper.output);
  }
}

// A move's named temporary file goes with the checker.
TEST_F(BreakHandlingTest, BreakRemovesTheNamedTemporaryFileOfAMove) {
  for (SignalCase c : {SignalCase{SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"}}) {
    ScratchDir hold;
    host_test::Started helper = host_test::Start({HOST_HELPER, "temp", hold.path()});
    ASSERT_GT(helper.pid, 0);
    ASSERT_EQ(host_test::ReadLine(helper.output), "ready");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(hold.path()), {}), 1) << c.name;
    kill(helper.pid, c.signal);
    int status = host_test::ExitStatus(helper.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == host::kBreakExitCode) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(hold.path())) << c.name;
    close(helper.output);
  }
}

// What reached the local screen is kept when a signal ends the run (log
// lines may go there); a screen that went away does not end the run early.
TEST_F(BreakHandlingTest, ScreenTextSurvivesTheEndAndAClosedScreenIsNoSignal) {
  for (bool screenClosed : {false, true}) {
    std::string marker = dir_ / ("go" + std::to_string(screenClosed));
    host_test::Started helper = host_test::Start({HOST_HELPER, "screen", marker});
    ASSERT_GT(helper.pid, 0);
    if (screenClosed) close(helper.output);
    host_test::WriteText(marker, "");
    if (!screenClosed) {
      EXPECT_EQ(host_test::ReadLine(helper.output), "Scanning FILE.ZIP, please wait...");
      EXPECT_EQ(host_test::ReadLine(helper.output), "12/22/26 13:40 FILE.ZIP passed");
      close(helper.output);
    }
    int status = host_test::ExitStatus(helper.pid);
    ASSERT_TRUE(WIFEXITED(status)) << screenClosed;
    EXPECT_EQ(WEXITSTATUS(status), host::kBreakExitCode) << screenClosed;
  }
}

// A checker killed outright (no handler runs) takes its program with it.
TEST_F(BreakHandlingTest, AProgramDoesNotOutliveAKilledChecker) {
  host_test::Started helper;
  pid_t child = StartHelperWithChild(helper);
  ASSERT_GT(child, 0);
  kill(helper.pid, SIGKILL);
  host_test::ExitStatus(helper.pid);
  EXPECT_TRUE(host_test::WaitUntilGone(child));
  close(helper.output);
}

// Ctrl-C while a program runs stops the program (its status fails the
// test); the checker survives and its run goes on with the next program.
TEST_F(BreakHandlingTest, BreakDuringAProgramStopsOnlyTheProgram) {
  for (SignalCase c : {SignalCase{SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}}) {
    unlink(pidFile_.c_str());
    host_test::Started helper;
    pid_t child = StartHelperWithChild(helper);
    ASSERT_GT(child, 0) << c.name;
    kill(helper.pid, c.signal);
    int kind = c.signal == SIGINT ? 1 : 2;
    EXPECT_EQ(host_test::ReadLine(helper.output), "status " + std::to_string(256 * kind + c.signal)) << c.name;
    EXPECT_EQ(host_test::ReadLine(helper.output), "status 0") << c.name;
    int status = host_test::ExitStatus(helper.pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    close(helper.output);
  }
}

TEST_F(BreakHandlingTest, TerminationDuringAProgramKillsItAndEndsWith255) {
  host_test::Started helper;
  pid_t child = StartHelperWithChild(helper);
  ASSERT_GT(child, 0);
  kill(helper.pid, SIGTERM);
  int status = host_test::ExitStatus(helper.pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), host::kBreakExitCode);
  EXPECT_TRUE(host_test::WaitUntilGone(child));
  EXPECT_EQ(host_test::ReadLine(helper.output), "");
  close(helper.output);
}

// On the checker's own terminal: a program that asks the terminal cannot
// open it and reads an end of input (it runs in a session of its own), so
// it never hangs the node; Ctrl-C typed at the terminal still stops the
// running program.
TEST_F(BreakHandlingTest, TerminalCtrlCReachesTheProgramAndQuestionsFailAtOnce) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  close(slave);
  host_test::Started helper = host_test::Start({HOST_HELPER, "tty", name, pidFile_});
  ASSERT_GT(helper.pid, 0);
  EXPECT_EQ(host_test::ReadLine(helper.output), "status 0");
  ASSERT_TRUE(host_test::WaitForFile(pidFile_));
  ASSERT_EQ(write(master, "\x03", 1), 1);
  EXPECT_EQ(host_test::ReadLine(helper.output), "status " + std::to_string(256 * 1 + SIGINT));
  int status = host_test::ExitStatus(helper.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(helper.output);
  close(master);
}

}  // namespace
