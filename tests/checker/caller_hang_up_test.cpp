// The real mervock losing its caller in the middle of a run of 20 uploads:
// the line closed under it (its controlling terminal or not) or SIGHUP.
// Every upload is still checked and moved, the unpacked files are gone,
// the local screen says once that the line went, and the exit status is 0.
// SIGTERM during a slow engine ends the run at once with 255, the engine's
// whole group dead and the test directory empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/checker/bbs_test.h"
#include "tests/support/pty_run.h"

namespace {

using Names = std::vector<std::string>;

enum class LineLoss { ControllingTerminalClosed, TerminalClosed, HangUpSignal };

constexpr int kUploads = 20;
constexpr const char* kHangUpNotice = "has hung up: the uploads are checked without it";

std::string Numbered(int i) { return (i < 10 ? "U0" : "U") + std::to_string(i); }

// The process has ended (it is left to be reaped).
bool Ended(int pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until the file exists, or the process has ended without it.
bool AwaitFile(const std::string& path, int pid) {
  while (!HostExists(path)) {
    if (Ended(pid)) return false;
    usleep(10000);
  }
  return true;
}

// Gone, or a zombie that only its new parent has not reaped yet.
bool ProcessGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  std::size_t end = text.rfind(')');
  return end != std::string::npos && text.compare(end + 2, 1, "Z") == 0;
}

class CallerHangUp : public BbsTest {
 protected:
  // Odd uploads are ZIPs holding EICAR, even ones clean text. The scanner
  // reaches U06 and then, as the case asks, sends SIGHUP to the checker or
  // waits until the test has closed the caller's line (GO).
  void MakeUploads(LineLoss loss) {
    std::string atU06 = loss == LineLoss::HangUpSignal
                            ? "kill -HUP $PPID"
                            : "touch \"$d/AT-U06\"; while [ ! -e \"$d/GO\" ]; do sleep 0.05; done";
    WriteScript(tree, "SLOW.SH", "d=$(dirname \"$0\")\ncase \"$1\" in */U06.TXT) " + atU06 +
                                     " ;; esac\n"
                                     "exec /usr/bin/clamscan --no-summary --quiet -r -d \"$d/MERVO.NDB\" \"$@\"\n");
    Configure(tree.config.VirusScanner, "C:\\UTIL\\SLOW.SH");
    for (int i = 1; i <= kUploads; ++i) {
      if (i % 2 == 1) MakeZip(tree, Numbered(i) + ".ZIP", {{"EICAR.COM", EicarBytes()}, {"README", "r"}});
      else WriteHostFile(tree.receive + "/" + Numbered(i) + ".TXT", "clean " + Numbered(i));
    }
  }

  // The checker on a terminal that is its controlling terminal, as when the
  // BBS runs it on the caller's own line; the master end is closed at U06.
  int RunOnControllingTerminal() {
    WriteScript(tree, "ON-PTY.SH",
                "cd \"$MERVO_TEST_HOME\" && exec \"$MERVO_TEST_BINARY\" 1 'C:\\BBS\\FILES' >\"$MERVO_TEST_SCREEN\" 2>&1\n");
    PtyRun terminal = StartInPty(tree.util + "/ON-PTY.SH",
                                 {{"MERVO_TEST_HOME", tree.home},
                                  {"MERVO_TEST_BINARY", std::string(MERVO_BUILD_DIR) + "/mervock"},
                                  {"MERVO_TEST_SCREEN", screen},
                                  {"MERVO_DRIVE_C", tree.root},
                                  {"MERVO_COM1", "/dev/tty"},
                                  {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
    EXPECT_GT(terminal.child, 0);
    EXPECT_TRUE(ReadUntil(terminal, [&] { return HostExists(tree.util + "/AT-U06"); }));
    close(terminal.master);
    WriteHostFile(tree.util + "/GO", "");
    int status = 0;
    waitpid(terminal.child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // The caller's line is a terminal the checker opened as its port only.
  int RunOnTerminalClosedAtU06() {
    // Close-on-exec: the checker must not hold the master end open itself.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master);
    unlockpt(master);
    fcntl(master, F_SETFL, O_NONBLOCK);
    int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_COM1", ptsname(master)), screen);
    char drained[4096];
    while (!HostExists(tree.util + "/AT-U06") && !Ended(pid)) {
      while (read(master, drained, sizeof drained) > 0) {
      }
      usleep(10000);
    }
    close(master);
    WriteHostFile(tree.util + "/GO", "");
    return WaitMervock(pid);
  }

  int Run(LineLoss loss) {
    switch (loss) {
      case LineLoss::ControllingTerminalClosed: return RunOnControllingTerminal();
      case LineLoss::TerminalClosed: return RunOnTerminalClosedAtU06();
      case LineLoss::HangUpSignal: return RunMervock(tree, {"1", "C:\\BBS\\FILES"}).exitCode;
    }
    return -1;
  }

  std::string screen = "";
};

}  // namespace

TEST_F(CallerHangUp, EveryUploadIsDealtWithAfterTheLineWent) {
  for (LineLoss loss : {LineLoss::ControllingTerminalClosed, LineLoss::TerminalClosed, LineLoss::HangUpSignal}) {
    SCOPED_TRACE(static_cast<int>(loss));
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    screen = tree.root + "/SCREEN.OUT";
    MakeUploads(loss);
    ASSERT_EQ(Run(loss), 0) << ReadHostFile(screen);
    Names held, passed;
    for (int i = 1; i <= kUploads; i += 2) held.push_back(Numbered(i) + ".ZIP");
    for (int i = 2; i <= kUploads; i += 2) passed.push_back(Numbered(i) + ".TXT");
    EXPECT_EQ(ListDir(tree.hold), held);
    EXPECT_EQ(ListDir(tree.files), passed);
    EXPECT_EQ(ListDir(tree.receive), (Names{"TEST"}));
    EXPECT_TRUE(TestDirLeftovers(tree).empty()) << TestDirLeftovers(tree).front();
    std::string shown = ReadHostFile(screen);
    std::size_t notice = shown.find(kHangUpNotice);
    EXPECT_NE(notice, std::string::npos) << shown;
    EXPECT_EQ(shown.find(kHangUpNotice, notice + 1), std::string::npos) << shown;
    std::string log = ReadHostFile(tree.home + "/FILE.LOG");
    EXPECT_NE(log.find("U19.ZIP FAILED virus scan!"), std::string::npos) << log;
    EXPECT_NE(log.find("U20.TXT passed VIRUS scan."), std::string::npos) << log;
  }
}

// The engine has unpacked part of the archive and left a child of its own
// behind when SIGTERM comes.
TEST_F(CallerHangUp, SigtermDuringASlowEngineKillsItsGroupAndEmptiesTheTestDirectory) {
  WriteScript(tree, "SLOWZIP.SH",
              "mkdir -p SUB && echo part > SUB/PART.TXT && echo part > PART.TXT\n"
              "sleep 600 & echo $! > \"$(dirname \"$0\")/CHILD\"\n"
              "echo $$ > \"$(dirname \"$0\")/ENGINE.TMP\" && mv \"$(dirname \"$0\")/ENGINE.TMP\" \"$(dirname \"$0\")/ENGINE\"\n"
              "wait\n");
  Configure(tree.config.EngineCmd[0], "C:\\UTIL\\SLOWZIP.SH %F");
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, {}, tree.root + "/SCREEN.OUT");
  ASSERT_TRUE(AwaitFile(tree.util + "/ENGINE", pid));
  ASSERT_TRUE(HostExists(tree.test + "/SUB/PART.TXT"));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitMervock(pid), 255);
  EXPECT_TRUE(ProcessGone(std::stoi(ReadHostFile(tree.util + "/ENGINE"))));
  EXPECT_TRUE(ProcessGone(std::stoi(ReadHostFile(tree.util + "/CHILD"))));
  EXPECT_EQ(ListDir(tree.test), Names{".mervock-test"});
  EXPECT_EQ(ListDir(tree.receive), (Names{"GOOD.ZIP", "TEST"}));
}

// A line that is a file on a full disk is the node's fault, not a hang-up:
// the run ends with the run-time error, the upload left in place.
TEST_F(CallerHangUp, AFullDiskUnderAFileLineStaysARunTimeError) {
  std::string line = tree.root + "/LINE.OUT";
  WriteHostFile(line, std::string(99990, 'x'));
  WriteHostFile(tree.receive + "/README", "r");
  RunOptions options = WithFileSizeLimit(100000);
  options.env["MERVO_COM1"] = line;
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_NE(run.screen.find("Runtime error 101: cannot write to COM1 (" + line + ")"), std::string::npos) << run.screen;
  EXPECT_EQ(run.screen.find(kHangUpNotice), std::string::npos);
  EXPECT_TRUE(HostExists(tree.receive + "/README"));
}
