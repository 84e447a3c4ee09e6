// Failed file and directory operations end the real mervock with the error
// number as exit code and a report naming what failed; the upload stays where
// it was and no partial file is left anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/checker/bbs_test.h"
#include "tests/support/scratch_dir.h"

namespace {

using Names = std::vector<std::string>;

class Failures : public BbsTest {
 protected:
  bool Reported(const RunResult& run, const std::string& report) {
    return run.screen.find("\nRuntime error " + report + "\n") != std::string::npos;
  }
  static bool IsArchive(const std::string& name) { return name == "GOOD.ZIP"; }
};

}  // namespace

TEST_F(Failures, AFailedOperationEndsTheRunAndKeepsTheUpload) {
  using Field = FixedText<255> ConfigRecord::*;
  struct Case {
    const char* upload;
    bool readOnly;
    Field field;
    const char* value;
    int code;
    const char* report;  // with the upload's host path after it when the upload is there
    const char* reason;
  } cases[] = {
      {"GOOD.ZIP", false, &ConfigRecord::TestDir, "C:\\BBS\\NOTEST", 3, "3: cannot change to C:\\BBS\\NOTEST",
       "path not found"},
      {"README", false, &ConfigRecord::TestDir, "C:\\BBS\\NOTEST", 3, "3: cannot lock C:\\BBS\\NOTEST",
       "path not found"},
      {"BROKEN.ZIP", false, &ConfigRecord::HoldDir, "C:\\BBS\\GONE", 3,
       "3: cannot create a file in C:\\BBS\\GONE for BROKEN.ZIP", "path not found"},
      {"README", false, &ConfigRecord::SystemName, "", 3, "3: cannot create a file in C:\\BBS\\NOFILES for README",
       "path not found"},
      {"BAD.BAT", true, nullptr, "", 5, "5: cannot delete BAD.BAT in C:\\BBS\\TEMP", "the file is read-only"},
      {"README", true, nullptr, "", 5, "5: cannot open README", "the file is read-only"},
  };
  for (const Case& c : cases) {
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    std::string upload = tree.receive + "/" + c.upload;
    if (IsArchive(c.upload)) {
      MakeZip(tree, c.upload, {{"A.TXT", "a"}});
    } else {
      WriteHostFile(upload, "upload");
    }
    if (c.readOnly) MakeReadOnly(upload);
    if (c.field != nullptr) Configure(tree.config.*c.field, c.value);
    bool noUploadDir = c.field == &ConfigRecord::SystemName;
    RunResult run = RunMervock(tree, {"1", noUploadDir ? "C:\\BBS\\NOFILES" : "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, c.code) << c.report;
    std::string where = c.readOnly ? " (" + upload + ")" : "";
    EXPECT_TRUE(Reported(run, c.report + where + ": " + c.reason)) << run.screen;
    bool passedBeforeTheFailure = c.field == &ConfigRecord::TestDir && !IsArchive(c.upload);
    EXPECT_TRUE(HostExists(passedBeforeTheFailure ? tree.files + "/" + c.upload : upload)) << c.report;
    EXPECT_TRUE(ListDir(tree.hold).empty()) << c.report;
  }
}

TEST_F(Failures, MissingHomeDirectoryEndsTheRunAfterTheLastFile) {
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  Configure(tree.config.HomeDir, "C:\\BBS\\NOHOME");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(Reported(run, "3: cannot change to C:\\BBS\\NOHOME: path not found")) << run.screen;
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.ZIP"});
  EXPECT_NE(run.log.find("GOOD.ZIP passed VIRUS scan."), std::string::npos);
}

// Only a copy can fill the disk: the upload directory is drive D: on a
// tmpfs, another file system than the receive directory's.
TEST_F(Failures, DiskFullWhileMovingIsErrorHundredAndOne) {
  ScratchDir memory("/dev/shm");
  if (!memory.made()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  std::string files = memory.path();
  MakeDirs(files + "/FILES");
  Configure(tree.config.LogFile, "");
  std::string bytes = PatternBytes(300000, 'f');
  WriteHostFile(tree.receive + "/BIG.DAT", bytes);
  RunOptions options = WithFileSizeLimit(100000);
  options.env["MERVO_DRIVE_D"] = files;
  RunResult run = RunMervock(tree, {"0", "D:\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 101) << run.screen;
  EXPECT_TRUE(Reported(run, "101: cannot copy into D:\\FILES for BIG.DAT (" + files + "/FILES): File too large")) << run.screen;
  EXPECT_TRUE(ListDir(files + "/FILES").empty());
  EXPECT_EQ(ReadHostFile(tree.receive + "/BIG.DAT"), bytes);
}

// A BBS's user who may not write to the hold directory: the suspect upload
// stays where it is, and the report says where the move failed and why.
TEST_F(Failures, AMoveIntoAHoldDirectoryWithoutWriteAccessNamesItsHostPathAndTheReason) {
  WriteHostFile(tree.receive + "/SUSPECT.TXT", EicarBytes());
  RunOptions options;
  if (geteuid() == 0) {
    // Kept by another user, so that the tree given to the checker's user
    // leaves it out; root would write there whatever its mode.
    ASSERT_EQ(chown(tree.hold.c_str(), 1, 1), 0);
    options = AsUser("nobody");
  }
  ASSERT_EQ(chmod(tree.hold.c_str(), 0555), 0);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 5) << run.screen;
  EXPECT_TRUE(Reported(run, "5: cannot move SUSPECT.TXT to C:\\BBS\\HOLD (" + tree.hold + "): Permission denied"))
      << run.screen;
  EXPECT_TRUE(HostExists(tree.receive + "/SUSPECT.TXT"));
  EXPECT_TRUE(ListDir(tree.hold).empty());
}

// Every error of the caller's line names the host device behind the port.
TEST_F(Failures, ACallerDeviceThatCannotBeOpenedEndsTheRunNamingTheDevice) {
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_COM1", "/no/such/dir/tty"));
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Reported(run, "2: cannot open COM1 (/no/such/dir/tty): No such file or directory")) << run.screen;

  // Unset (or empty) variables stand for the Linux serial ports, here on a
  // host that has none.
  RunOptions noPorts = WithoutDevices();
  noPorts.env["MERVO_COM1"] = "";
  noPorts.env["MERVO_COM2"] = "";
  for (const char* port : {"1", "2"}) {
    run = RunMervock(tree, {port, "C:\\BBS\\FILES"}, noPorts);
    EXPECT_EQ(run.exitCode, 2);
    std::string device = std::string("/dev/ttyS") + (port[0] == '1' ? "0" : "1");
    EXPECT_TRUE(Reported(run, "2: cannot open COM" + std::string(port) + " (" + device + "): No such file or directory")) << run.screen;
  }
}

// A FIFO that no one reads ends the run at once instead of holding the node.
TEST_F(Failures, AFifoWithoutAReaderEndsTheRunAtOnce) {
  std::string fifo = tree.root + "/COM1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteHostFile(tree.receive + "/README", "r");
  std::string screenFile = tree.root + "/SCREEN.OUT";
  int pid = StartMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_COM1", fifo), screenFile);
  int exitCode = -1;
  for (int waited = 0; waited < 1000 && exitCode < 0; ++waited) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (exitCode < 0) usleep(10'000);
  }
  if (exitCode < 0) {
    kill(pid, SIGKILL);
    WaitMervock(pid);
    FAIL() << "the checker still waits for a reader after 10 seconds";
  }
  EXPECT_EQ(exitCode, 152);
  EXPECT_EQ(ReadHostFile(screenFile), "\nRuntime error 152: no reader on COM1 (" + fifo + "): No such device or address\n");
  EXPECT_TRUE(HostExists(tree.receive + "/README"));
  EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
}

// The report echoes the configuration's text; its control bytes must not
// reach the sysop's terminal.
TEST_F(Failures, ControlBytesOfASettingShowAsQuestionMarks) {
  Configure(tree.config.LogFile, "C:\\BBS\\NO\x1b[2JDIR\\FILE.LOG");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(Reported(run, "3: cannot create the log C:\\BBS\\NO?[2JDIR\\FILE.LOG: path not found")) << run.screen;
  EXPECT_EQ(run.screen.find('\x1b'), std::string::npos);
}
