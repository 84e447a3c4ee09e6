// How mervock starts the engines and the scanner: programs that cannot
// start, commands without options or "%F", repeated extensions, long
// commands, Ctrl-C, the time limit, and two checkers sharing one test
// directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tests/checker/bbs_test.h"
#include "tests/support/pty_run.h"

namespace {

using Names = std::vector<std::string>;

class OutsidePrograms : public BbsTest {
 protected:
  bool LogHas(const RunResult& run, const std::string& text) { return run.log.find(text) != std::string::npos; }
  // A run over GOOD.ZIP and README with the given ZIP engine and scanner.
  RunResult RunArchiveAndPlainFileWith(const std::string& engineCmd, const std::string& scanner) {
    StoreText(tree.config.EngineCmd[0], engineCmd);
    StoreText(tree.config.VirusScanner, scanner);
    WriteConfig(tree);
    MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
    WriteHostFile(tree.receive + "/README", "r");
    return RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  }
  // An engine that never ends, after it has left C:\UTIL\STARTED, and an
  // archive for it.
  void UseHangingEngine() {
    WriteScript(tree, "HANG.SH", "touch \"$(dirname \"$0\")/STARTED\"\nexec sleep 600\n");
    StoreText(tree.config.EngineCmd[0], "C:\\UTIL\\HANG.SH %F");
    WriteConfig(tree);
    MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  }
  // Waits until a file exists and holds the text, or until the checker has
  // ended without that (it is then still there for WaitMervock).
  bool AwaitFile(const std::string& path, const std::string& text, int pid) {
    while (!HostExists(path) || ReadHostFile(path).find(text) == std::string::npos) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
        return false;
      }
      usleep(10000);
    }
    return true;
  }
};

}  // namespace

TEST_F(OutsidePrograms, ProgramsThatCannotStartFailTheirTest) {
  WriteHostFile(tree.util + "/NOEXEC.SH", "#!/bin/sh\nexit 0\n");
  RunResult run = RunArchiveAndPlainFileWith("C:\\UTIL\\NOEXEC.SH %F", "C:\\UTIL\\MISSING.EXE /NOMEM");
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in GOOD.ZIP!  ERROR: 126")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"GOOD.ZIP", "README"}));
  EXPECT_NE(run.screen.find("MISSING.EXE"), std::string::npos) << run.screen;
}

TEST_F(OutsidePrograms, CommandsWithoutOptionsOrMarker) {
  WriteScript(tree, "ONLY.SH", "[ $# -eq 1 ] && [ -f \"$1\" ]\n");
  RunResult run = RunArchiveAndPlainFileWith("/usr/bin/unzip -qq -o", "C:\\UTIL\\ONLY.SH");
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "GOOD.ZIP passed ZIP test.")) << run.log;
  EXPECT_TRUE(LogHas(run, "README passed VIRUS scan.")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"GOOD.ZIP"}));  // ONLY.SH sees a directory, not a file
}

TEST_F(OutsidePrograms, ARepeatedExtensionIsHandledByItsFirstRuleOnly) {
  WriteScript(tree, "NEVER.SH", "touch \"$(dirname \"$0\")/RAN\"\n");
  tree.config.RejectCount = 3;
  StoreText(tree.config.RejectExt[2], "ZIP");
  tree.config.EngineCount = 3;
  StoreText(tree.config.EngineExt[2], "ZIP");
  StoreText(tree.config.EngineCmd[2], "C:\\UTIL\\NEVER.SH %F");
  WriteConfig(tree);
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_FALSE(HostExists(tree.util + "/RAN"));
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.ZIP"});
  EXPECT_EQ(run.caller.find("not accepted"), std::string::npos);
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 2) << run.log;
}

// Engines run with the test directory current, the scanner with the receive
// directory current; relative directory names are meant from the receive
// directory, where every per-file step works.
TEST_F(OutsidePrograms, EachProgramRunsInItsDirectoryAndRelativeNamesStartAtTheReceiveDirectory) {
  WriteScript(tree, "ENGINE.SH", "pwd >> \"$(dirname \"$0\")/TRACE\"\nexec /usr/bin/unzip -qq -o \"$@\"\n");
  WriteScript(tree, "SCANNER.SH", "echo \"$(pwd) $*\" >> \"$(dirname \"$0\")/TRACE\"\nls \"$1\" >> \"$(dirname \"$0\")/TRACE\"\n");
  StoreText(tree.config.EngineCmd[0], "C:\\UTIL\\ENGINE.SH %F");
  StoreText(tree.config.VirusScanner, "C:\\UTIL\\SCANNER.SH");
  StoreText(tree.config.TestDir, "TEST");
  StoreText(tree.config.HoldDir, "..\\HOLD");
  WriteConfig(tree);
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  WriteHostFile(tree.receive + "/BROKEN.ZIP", "no archive");
  WriteHostFile(tree.receive + "/README", "r");
  RunResult run = RunMervock(tree, {"1", "..\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.util + "/TRACE"), tree.test + "\n" + tree.test + "\n" + tree.receive + " " +
                                                    tree.receive + "/GOOD.ZIP\n" + tree.receive + "/GOOD.ZIP\n" +
                                                    tree.receive + " " + tree.test + "\nA.TXT\n" + tree.receive + " " +
                                                    tree.receive + "/README\n" + tree.receive + "/README\n");
  EXPECT_EQ(ListDir(tree.hold), Names{"BROKEN.ZIP"});
  EXPECT_EQ(ListDir(tree.files), (Names{"GOOD.ZIP", "README"}));
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
}

TEST_F(OutsidePrograms, LongCommandsAndDosPathsReachTheProgramWhole) {
  WriteScript(tree, "REC.SH", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ARGS\"\n");
  std::string options;
  for (int i = 0; i < 20; ++i) options += " /OPTION" + std::to_string(i);
  StoreText(tree.config.VirusScanner, "C:\\UTIL\\REC.SH C:\\BBS\\HOLD" + options);
  WriteConfig(tree);
  std::string name = std::string(150, 'n') + ".txt";
  WriteHostFile(tree.receive + "/" + name, "x");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::string expected = tree.hold + "\n";
  for (int i = 0; i < 20; ++i) expected += "/OPTION" + std::to_string(i) + "\n";
  EXPECT_EQ(ReadHostFile(tree.util + "/ARGS"), expected + tree.receive + "/" + name + "\n");
}

TEST_F(OutsidePrograms, CtrlCStopsTheRunningEngineAndTheRunGoesOn) {
  UseHangingEngine();
  WriteHostFile(tree.receive + "/README", "r");
  RunOptions options = InOwnProcessGroup();
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, tree.root + "/SCREEN.OUT");
  EXPECT_TRUE(AwaitFile(tree.util + "/STARTED", "", pid));
  kill(-pid, SIGINT);
  EXPECT_EQ(WaitMervock(pid), 0);
  std::string log = ReadHostFile(tree.home + "/FILE.LOG");
  EXPECT_NE(log.find("Error in GOOD.ZIP!  ERROR: 258"), std::string::npos) << log;
  EXPECT_NE(log.find("README passed VIRUS scan."), std::string::npos) << log;
  EXPECT_EQ(ListDir(tree.hold), Names{"GOOD.ZIP"});
}

TEST_F(OutsidePrograms, TerminatingTheCheckerEndsTheRunWithCode255) {
  UseHangingEngine();
  RunOptions options = InOwnProcessGroup();
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, tree.root + "/SCREEN.OUT");
  EXPECT_TRUE(AwaitFile(tree.util + "/STARTED", "", pid));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitMervock(pid), 255);
  kill(-pid, SIGKILL);
  EXPECT_TRUE(HostExists(tree.receive + "/GOOD.ZIP"));
}

// What a killed run left in the test directory goes when the next run
// starts; a node that holds the directory then is unpacking there, and a
// run of plain uploads neither waits for it nor touches its files.
TEST_F(OutsidePrograms, TheTestDirectoryIsEmptiedAtStartUnlessAnotherNodeHoldsIt) {
  MakeDirs(tree.test + "/SUB");
  WriteHostFile(tree.test + "/.mervock-test", "");  // marked by that run
  WriteHostFile(tree.test + "/SUB/LEFT.DAT", "left by a run that was killed");
  RunResult none = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(none.exitCode, 0) << none.screen;
  EXPECT_EQ(ListDir(tree.test), Names{".mervock-test"});

  WriteHostFile(tree.test + "/THEIRS.DAT", "another node's");
  int held = open(tree.test.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  WriteHostFile(tree.receive + "/README", "plain");
  RunResult plain = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  close(held);
  EXPECT_EQ(plain.exitCode, 0) << plain.screen;
  EXPECT_TRUE(LogHas(plain, "README passed VIRUS scan.")) << plain.log;
  EXPECT_EQ(ListDir(tree.test), (Names{".mervock-test", "THEIRS.DAT"}));
}

TEST_F(OutsidePrograms, CtrlCWhileNoProgramRunsEndsTheRunWithCode255) {
  // Another node holds the test directory it marked, so the checker waits
  // for it.
  WriteHostFile(tree.test + "/.mervock-test", "");
  int held = open(tree.test.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, InOwnProcessGroup(), tree.root + "/SCREEN.OUT");
  EXPECT_TRUE(AwaitFile(tree.callerDevice, "please wait...", pid));
  kill(pid, SIGINT);
  EXPECT_EQ(WaitMervock(pid), 255);
  close(held);
  EXPECT_TRUE(HostExists(tree.receive + "/GOOD.ZIP"));
  EXPECT_EQ(ReadHostFile(tree.callerDevice), "\r\n\r\n \r\nUnZIPing GOOD.ZIP, please wait...");
}

// With the local screen on a terminal, an engine that asks that terminal
// (for a password, say) has none to ask: it gives up at once and the
// archive is held as damaged, long before the time limit would have ended
// the wait (status 521). An encrypted upload never gets so far (its listing
// holds it as unchecked, 607, before unzip runs), so the engine here is
// real unzip on an encrypted ZIP of its own.
TEST_F(OutsidePrograms, AnEngineAskingForAPasswordOnTheNodesTerminalFailsAtOnce) {
  MakeDirs(tree.root + "/SECRET");
  WriteHostFile(tree.root + "/SECRET/SECRET.TXT", "hidden");
  ASSERT_EQ(std::system(("cd '" + tree.root + "/SECRET' && zip -q -P word '" + tree.receive +
                         "/LOCKED.ZIP' SECRET.TXT").c_str()),
            0);
  ASSERT_EQ(std::system(("cp '" + tree.receive + "/LOCKED.ZIP' '" + tree.util + "/SEALED.ZIP'").c_str()), 0);
  WriteScript(tree, "ASK.SH", "exec /usr/bin/unzip -o \"$(dirname \"$0\")/SEALED.ZIP\"\n");
  tree.config.EngineCount = 3;
  StoreText(tree.config.EngineExt[2], "ASK");
  StoreText(tree.config.EngineCmd[2], "C:\\UTIL\\ASK.SH %F");
  WriteConfig(tree);
  WriteHostFile(tree.receive + "/QUESTION.ASK", "no archive");
  MakeZip(tree, "OPEN.ZIP", {{"A.TXT", "a"}});
  WriteScript(tree, "ON-PTY.SH", "cd \"$MERVO_TEST_HOME\" && exec \"$MERVO_TEST_BINARY\" 1 'C:\\BBS\\FILES'\n");
  PtyRun terminal = StartInPty(tree.util + "/ON-PTY.SH",
                               {{"MERVO_TEST_HOME", tree.home},
                                {"MERVO_TEST_BINARY", std::string(MERVO_BUILD_DIR) + "/mervock"},
                                {"MERVO_DRIVE_C", tree.root},
                                {"MERVO_COM1", tree.callerDevice},
                                {"MERVO_TIMEOUT", "60"},
                                {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}});
  ASSERT_GT(terminal.child, 0);
  int status = WaitForEnd(terminal);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << terminal.output;
  std::string log = ReadHostFile(tree.home + "/FILE.LOG");
  std::size_t at = log.find("Error in QUESTION.ASK!  ERROR: ");
  ASSERT_NE(at, std::string::npos) << log << terminal.output;
  EXPECT_LT(std::stoi(log.substr(at + 31)), 512) << log;
  EXPECT_NE(log.find("Error in LOCKED.ZIP!  ERROR: 607"), std::string::npos) << log;
  EXPECT_NE(log.find("OPEN.ZIP passed VIRUS scan."), std::string::npos) << log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"LOCKED.ZIP", "QUESTION.ASK"}));
}

TEST_F(OutsidePrograms, AnEngineOverTheTimeLimitIsKilledAndFails) {
  UseHangingEngine();
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_TIMEOUT", "1"));
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  std::size_t at = run.log.find("Error in GOOD.ZIP!  ERROR: ");
  ASSERT_NE(at, std::string::npos) << run.log;
  EXPECT_GE(std::stoi(run.log.substr(at + 27)), 512);
  EXPECT_EQ(ListDir(tree.hold), Names{"GOOD.ZIP"});
}

TEST_F(OutsidePrograms, TwoCheckersShareATestDirectoryAndALogWithoutMixingAnything) {
  // The scanner fails when the test directory holds files of both nodes.
  WriteScript(tree, "MIXED.SH",
              "ls \"$1\" | grep -q '^NODEA' && ls \"$1\" | grep -q '^NODEB' && exit 1\nsleep 0.05\nexit 0\n");
  StoreText(tree.config.VirusScanner, "C:\\UTIL\\MIXED.SH");
  tree.config.CopyUploads = 'N';
  ConfigRecord nodeA = tree.config;
  StoreText(nodeA.ReceiveDir, "C:\\BBS\\RECVA");
  StoreText(nodeA.HomeDir, "C:\\BBS\\NODEA");
  StoreText(nodeA.LogFile, "C:\\BBS\\FILE.LOG");
  ConfigRecord nodeB = nodeA;
  StoreText(nodeB.ReceiveDir, "C:\\BBS\\RECVB");
  StoreText(nodeB.HomeDir, "C:\\BBS\\NODEB");
  const int archives = 6;
  for (const auto& [node, config] : {std::pair{"A", nodeA}, std::pair{"B", nodeB}}) {
    std::string home = tree.root + "/BBS/NODE" + node;
    std::string receive = tree.root + "/BBS/RECV" + node;
    MakeDirs(home);
    MakeDirs(receive);
    WriteHostFile(home + "/MERVOCK.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
    BbsTree view = tree;
    view.receive = receive;
    for (int i = 0; i < archives; ++i) {
      MakeZip(view, "ARC" + std::to_string(i) + ".ZIP",
              {{"NODE" + std::string(node) + std::to_string(i) + ".TXT", "x"}});
    }
  }
  BbsTree atA = tree, atB = tree;
  atA.home = tree.root + "/BBS/NODEA";
  atB.home = tree.root + "/BBS/NODEB";
  int a = StartMervock(atA, {"0"}, {}, tree.root + "/A.OUT");
  int b = StartMervock(atB, {"0"}, {}, tree.root + "/B.OUT");
  EXPECT_EQ(WaitMervock(a), 0);
  EXPECT_EQ(WaitMervock(b), 0);
  std::string log = ReadHostFile(tree.root + "/BBS/FILE.LOG");
  std::vector<std::string> lines, wanted;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(log.substr(at, log.find("  ", at + 8) - at));
  }
  for (int node = 0; node < 2; ++node) {
    for (int i = 0; i < archives; ++i) {
      wanted.push_back("      @ ARC" + std::to_string(i) + ".ZIP passed ZIP test.");
      wanted.push_back("      @ ARC" + std::to_string(i) + ".ZIP passed VIRUS scan.");
    }
  }
  std::sort(lines.begin(), lines.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(lines, wanted) << log;
  EXPECT_TRUE(ListDir(tree.hold).empty());
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
}
