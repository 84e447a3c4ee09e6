// What archives unpack and what outside programs write, against the real
// mervock with unar, unzip and clamscan: modes that would hide content from
// the scanner or lock the test directory, escape sequences in member names,
// and a scanner that leaves a detached child behind. After each hostile
// upload the next one in the same run, and the next run, are checked as
// usual. Where modes matter the checker runs as "nobody" (when the tests
// run as root; any other user is bound by modes already).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;

class UnpackedTree : public BbsTest {
 protected:
  // Builds an archive in the receive directory with a shell script run in
  // a work directory ($R is the receive directory).
  void Archive(const std::string& script) {
    std::string work = tree.root + "/ARCHWORK";
    MakeDirs(work);
    std::string command = "cd \"$1\" && R=\"$2\" && " + script;
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), "sh", work.c_str(), tree.receive.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;
    RemoveScratchWork(work);
  }
  static void RemoveScratchWork(const std::string& work) {
    std::system(("chmod -R u+rwx '" + work + "' && rm -rf '" + work + "'").c_str());
  }
  // A file for Archive to take, in its work directory.
  void WorkFile(const std::string& relative, const std::string& bytes) {
    std::string path = tree.root + "/ARCHWORK/" + relative;
    MakeDirs(path.substr(0, path.rfind('/')));
    WriteHostFile(path, bytes);
  }

  // A clean upload after the hostile one, and a second run with another.
  void ExpectNextUploadsCheckedNormally(const RunResult& first, const RunOptions& options) {
    ExpectNextUploadsCheckedNormally(first.log, options);
  }
  void ExpectNextUploadsCheckedNormally(const std::string& firstLog, const RunOptions& options) {
    EXPECT_NE(firstLog.find("NEXT.ZIP passed VIRUS scan."), std::string::npos) << firstLog;
    EXPECT_TRUE(ListDir(tree.test).empty());
    MakeZip(tree, "LATER.ZIP", {{"L.TXT", "later"}});
    RunResult second = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
    EXPECT_EQ(second.exitCode, 0) << second.screen;
    EXPECT_NE(second.log.find("LATER.ZIP passed VIRUS scan."), std::string::npos) << second.log;
    EXPECT_TRUE(HostExists(tree.files + "/LATER.ZIP"));
  }
  void AddNextUpload() { MakeZip(tree, "NEXT.ZIP", {{"N.TXT", "next"}}); }

  bool LogHas(const RunResult& run, const std::string& text) { return run.log.find(text) != std::string::npos; }

  // Kills the children that DETACH.SH left, once all `count` have written
  // their process ids.
  void KillDetachedChildren(int count) {
    std::string path = tree.util + "/DETACHED.PID";
    auto written = [&] {
      std::string pids = ReadHostFile(path);
      return std::count(pids.begin(), pids.end(), '\n');
    };
    for (int i = 0; i < 1000 && written() < count; ++i) usleep(10'000);
    std::istringstream pids(ReadHostFile(path));
    for (pid_t child = 0; pids >> child;) kill(child, SIGKILL);
  }
};

}  // namespace

// unar restores a directory member of mode 000 as 0600: without search
// rights the scanner saw nothing in it and the archive passed. A file of
// mode 000 hid its content the same way.
TEST_F(UnpackedTree, ADirectoryWithoutRightsIsScannedAndItsVirusHeld) {
  WorkFile("HIDDEN/GAME.COM", EicarBytes());
  WorkFile("SHUT.COM", EicarBytes());
  Archive("tar -cf \"$R/HIDDEN.TAR\" --mode=0 --no-recursion HIDDEN && tar -rf \"$R/HIDDEN.TAR\" HIDDEN/GAME.COM &&"
          "tar -cf \"$R/SHUT.TAR\" --mode=0 SHUT.COM");
  AddNextUpload();
  RunOptions options = AsUser("nobody");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "HIDDEN.TAR FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_TRUE(LogHas(run, "SHUT.TAR FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"HIDDEN.TAR", "SHUT.TAR"}));
  ExpectNextUploadsCheckedNormally(run, options);
}

// A "./" member of mode 0 set the test directory's own mode: every later
// change into it failed, on every node sharing it.
TEST_F(UnpackedTree, AnArchiveCannotTakeTheTestDirectorysRights) {
  chmod(tree.test.c_str(), 0750);
  WorkFile("NOTE.TXT", "note");
  Archive("tar -cf \"$R/DOT.TAR\" --mode=0 --no-recursion . && tar -rf \"$R/DOT.TAR\" NOTE.TXT");
  AddNextUpload();
  RunOptions options = AsUser("nobody");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "DOT.TAR passed VIRUS scan.")) << run.log;
  struct stat info {};
  ASSERT_EQ(stat(tree.test.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750U);
  ExpectNextUploadsCheckedNormally(run, options);
}

// A test directory left without rights (by an older checker, say) is mended
// before the next unpack and before it is emptied.
TEST_F(UnpackedTree, ATestDirectoryLeftWithoutRightsIsMended) {
  chmod(tree.test.c_str(), 0);
  WriteHostFile(tree.receive + "/README", "plain");
  AddNextUpload();
  RunOptions options = AsUser("nobody");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "README passed VIRUS scan.")) << run.log;
  ExpectNextUploadsCheckedNormally(run, options);
}

// What the checker cannot make readable is never passed unscanned: here a
// file of another user that an earlier run left in the test directory.
TEST_F(UnpackedTree, WhatCannotBeReadHoldsTheArchive) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  AddNextUpload();
  std::string foreign = tree.test + "/FOREIGN.DAT";
  WriteHostFile(foreign, "another user's");
  chmod(foreign.c_str(), 0600);
  ASSERT_EQ(lchown(foreign.c_str(), getpwnam("daemon")->pw_uid, 0), 0);
  RunOptions options = AsUser("nobody");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in GOOD.ZIP!  ERROR: 610")) << run.log;
  EXPECT_NE(run.screen.find("Some unpacked files cannot be read: the archive is held"), std::string::npos)
      << run.screen;
  EXPECT_EQ(ListDir(tree.hold), Names{"GOOD.ZIP"});
  ExpectNextUploadsCheckedNormally(run, options);
}

// Member names that clear the screen, write the terminal's clipboard
// (OSC 52) or forge a line reach the local screen only defused, through the
// scanner's report of them. The scanner lets the archive's own file pass,
// so that the report names the unpacked members.
TEST_F(UnpackedTree, EscapeSequencesInMemberNamesDoNotReachTheScreen) {
  WriteScript(tree, "LOUD.SH",
              "[ -d \"$1\" ] || exit 0\n"
              "exec /usr/bin/clamscan --no-summary --infected -r -d \"$(dirname \"$0\")/MERVO.NDB\" \"$@\"\n");
  Configure(tree.config.VirusScanner, "C:\\UTIL\\LOUD.SH");
  const std::string names[] = {"\x1b[2J\x1b[HCLEAR.COM", "\x1b]52;c;cm0gLXJmIH4K\x07" "CLIP.COM",
                               "X\r\x1b[2KC:\\GAME.COM: OK\x1b[1A.COM"};
  MakeTar(tree, "NAMES.TAR", {{names[0], EicarBytes()}, {names[1], EicarBytes()}, {names[2], EicarBytes()}});
  AddNextUpload();
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "NAMES.TAR FAILED virus scan!   ERROR: 1")) << run.log;
  EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << run.screen;
  for (const char* defused : {"?[2J?[HCLEAR.COM", "?]52;c;cm0gLXJmIH4K?CLIP.COM", "X\r?[2KC:"}) {
    EXPECT_NE(run.screen.find(defused), std::string::npos) << defused << "\n" << run.screen;
  }
  EXPECT_EQ(run.caller.find("CLEAR.COM"), std::string::npos);
  EXPECT_EQ(run.log.find("CLEAR.COM"), std::string::npos);
  ExpectNextUploadsCheckedNormally(run, {});
}

// A scanner that starts a child in a session of its own, holding standard
// output: "mervock | cat" ends when the checker ends.
TEST_F(UnpackedTree, ADetachedChildOfTheScannerDoesNotHoldThePipeline) {
  WriteScript(tree, "DETACH.SH",
              "setsid sh -c 'echo $$ >> \"$0/DETACHED.PID\"; exec sleep 1000' \"$(dirname \"$0\")\" &\n"
              "exec \"$(dirname \"$0\")/SCAN.SH\" \"$@\"\n");
  Configure(tree.config.VirusScanner, "C:\\UTIL\\DETACH.SH");
  WriteHostFile(tree.receive + "/README", "plain");
  AddNextUpload();
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  RunOptions options;
  options.screenFd = ends[1];
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, options, tree.root + "/SCREEN.OUT");
  close(ends[1]);
  std::string screen;
  bool ended = false;
  char buffer[4096];
  // A pipeline held by the children would stay open for their 1000 s.
  for (pollfd wanted{ends[0], POLLIN, 0}; !ended && poll(&wanted, 1, 30'000) > 0;) {
    ssize_t got = read(ends[0], buffer, sizeof buffer);
    if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
    ended = got == 0;
  }
  close(ends[0]);
  EXPECT_TRUE(ended) << screen;
  EXPECT_EQ(WaitMervock(pid), 0) << screen;
  KillDetachedChildren(2);
  std::string log = ReadHostFile(tree.home + "/FILE.LOG");
  EXPECT_NE(log.find("README passed VIRUS scan."), std::string::npos) << log;
  Configure(tree.config.VirusScanner, "C:\\UTIL\\SCAN.SH");
  ExpectNextUploadsCheckedNormally(log, {});
}
