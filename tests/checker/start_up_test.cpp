// Start-up of the real mervock: the command line, the configuration file,
// the delay setting and the refusal of directory settings that lose uploads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/checker/bbs_test.h"

namespace {

using Names = std::vector<std::string>;

using StartUp = BbsTest;

}  // namespace

// The configuration file is removed first, so the usage text has to come before any attempt to
// read it. With the same file gone but parameters given, the next test gets a different error.
TEST_F(StartUp, NoParameterShowsTheUsage) {
  unlink((tree.home + "/MERVOCK.CFG").c_str());
  RunResult run = RunMervock(tree, {});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.screen, "Usage: MERVOCK.EXE [ComPort] <UploadPath, see manual if required>\n\n");
}

TEST_F(StartUp, MissingConfigurationFile) {
  unlink((tree.home + "/MERVOCK.CFG").c_str());
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 1);
  // Comparing the whole screen also proves the order: the two empty lines an ordinary run prints
  // have not been written yet, and the caller has been sent nothing.
  EXPECT_EQ(run.screen, "   ERROR:  Couldn't find MERVOCK.CFG\n");
  EXPECT_EQ(run.caller, "");
}

TEST_F(StartUp, IllegalComPortIsShownAsTyped) {
  // 65537 is 2^16 + 1 and 4294967297 is 2^32 + 1, so a number cut to 16 or 32 bits would turn into
  // the usable port 1. The message must repeat the argument's own text, so "$10" may not come back
  // as a converted number.
  for (const char* port : {"3", "-1", "65537", "$10", "4294967297"}) {
    RunResult run = RunMervock(tree, {port, "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 1) << port;
    EXPECT_EQ(run.screen, std::string("Illegal ComPort ") + port + "\n");
    EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
  }
}

// Unlike the numbers refused above, text such as "1X" does not stop the run. It ends with code 0
// and the usual two empty lines on the screen, but the caller's side stays empty, where port 1
// would have received them as well.
TEST_F(StartUp, AComPortThatIsNoNumberMeansNoPort) {
  RunResult run = RunMervock(tree, {"1X", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(run.screen, "\n\n");
  EXPECT_EQ(run.caller, "");
}

TEST_F(StartUp, BadDelaySettingStopsWithCodeTwo) {
  // A trailing space spoils the number, as "1000 " shows, whereas leading spaces are accepted: a
  // later test runs with "   0".
  for (const char* delay : {"", "1000 ", "1 sec", "--1"}) {
    Configure(tree.config.DelayText, delay);
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 2) << '"' << delay << '"';
    EXPECT_EQ(run.screen, "Error with time delay setting, run setup.\n");
    EXPECT_EQ(run.caller, "");
  }
}

// A time limit that cannot be read would leave a hung program holding the
// node: it stops the run before the caller's line, the log or an upload is
// touched.
TEST_F(StartUp, AnUnreadableTimeLimitIsRefusedBeforeAnythingIsTouched) {
  // This upload is the bait. A run that gets as far as checking uploads deletes it, as the next
  // test shows, so finding it afterwards proves that the refusal came first.
  WriteHostFile(tree.receive + "/BAD.BAT", "x");
  // One number with at most one unit is the accepted form. "1h30m" joins two units, "m" has no
  // number, "1.5" is no whole number, and a space on either side is refused too.
  for (const char* limit : {"2x", "-1", "1.5", " 90", "90 ", "1h30m", "m", "soon"}) {
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_TIMEOUT", limit));
    EXPECT_EQ(run.exitCode, 1) << '"' << limit << '"';
    EXPECT_EQ(run.screen, std::string("MERVO_TIMEOUT=\"") + limit +
                              "\" is not a time limit: give seconds (90 or 90s), minutes (2m), hours (1h), or 0 for none\n");
    EXPECT_EQ(run.caller, "");
    EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
    EXPECT_TRUE(HostExists(tree.receive + "/BAD.BAT"));
  }
}

TEST_F(StartUp, ATimeLimitWithAUnitIsTaken) {
  for (const char* limit : {"2m", "90s", "1h", "0", ""}) {
    // The upload is written again in each round because a successful run deletes it. Written only
    // once, it would already be gone in the second round and the last check would prove nothing.
    WriteHostFile(tree.receive + "/BAD.BAT", "x");
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_TIMEOUT", limit));
    EXPECT_EQ(run.exitCode, 0) << '"' << limit << '"' << run.screen;
    EXPECT_FALSE(HostExists(tree.receive + "/BAD.BAT")) << '"' << limit << '"';
  }
}

TEST_F(StartUp, AShortConfigurationFileLeavesTheRestEmpty) {
  // Only the first 100 bytes of the record are stored. The short file is not refused as such: the
  // run goes on to the delay setting, finds no usable number there and stops with code 2.
  WriteConfigBytes(tree, std::string(reinterpret_cast<const char*>(&tree.config), 100));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.screen, "Error with time delay setting, run setup.\n");
}

TEST_F(StartUp, EmptyReceiveDirectoryShowsTwoEmptyLinesAndLogsNothing) {
  Configure(tree.config.DelayText, "   0");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screen, "\n\n");
  // The caller gets CR LF line ends while the local screen gets bare LF, so the same two empty
  // lines differ between the two checks.
  EXPECT_EQ(run.caller, "\r\n\r\n");
  // The log file is created even when there is nothing to write in it, so its absence in the
  // refusal tests means the run stopped before opening it.
  EXPECT_TRUE(HostExists(tree.home + "/FILE.LOG"));
  EXPECT_EQ(run.log, "");
}

// The log's lines end in CR LF wherever they go.
TEST_F(StartUp, EmptyLogFileSendsTheLinesToTheScreen) {
  Configure(tree.config.LogFile, "");
  WriteHostFile(tree.receive + "/BAD.BAT", "x");
  // The clock is fixed because the expected line ends in the run's date and time, 03-07 09:41pm.
  RunResult run = RunMervock(tree, {"0", "C:\\BBS\\FILES"}, FixedClock());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.screen.find(" !----> BAD.BAT was attempted to be uploaded.  03-07 09:41pm\r\n"), std::string::npos)
      << run.screen;
}

TEST_F(StartUp, ASingleParameterMovesPassedFilesToTheRoot) {
  WriteHostFile(tree.receive + "/README", "r");
  // The lone parameter is the port, not a path. With no upload path given, the passed file lands
  // in the directory that serves as the root of C:.
  RunResult run = RunMervock(tree, {"0"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.root + "/README"), "r");
}

TEST_F(StartUp, MissingReceiveDirectoryIsErrorThreeOrFifteenForAMissingDrive) {
  struct Case {
    const char* receive;
    int code;
    const char* reason;
  } cases[] = {{"C:\\BBS\\NOPE", 3, "path not found"}, {"Q:\\BBS\\TEMP", 15, "invalid drive"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receive);
    Configure(tree.config.ReceiveDir, c.receive);
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, c.code);
    // This failure comes later than the configuration refusals: the caller has already received
    // the two empty lines. The screen shows them too, then one more line feed before the error,
    // and the exit code equals the error number.
    EXPECT_EQ(run.caller, "\r\n\r\n");
    EXPECT_EQ(run.screen, "\n\n\nRuntime error " + std::to_string(c.code) + ": cannot change to " + c.receive + ": " +
                              c.reason + "\n");
  }
}

TEST_F(StartUp, DirectorySettingsThatLoseUploadsAreRefusedBeforeAnythingIsTouched) {
  const char* kLog = "C:\\BBS\\MERVO\\FILE.LOG";
  // The test, hold and log values go into the configuration, while upload is passed as the second
  // parameter. The complaint is only a part of the expected message.
  struct Case {
    const char* test;
    const char* hold;
    const char* upload;
    const char* log;
    const char* complaint;
  } cases[] = {
      {"", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "No test directory is set"},
      {"C:\\BBS\\TEMP", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the receive directory"},
      {"c:\\bbs\\temp\\", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the receive directory"},
      {"C:\\BBS\\HOLD", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the hold directory"},
      {"C:\\BBS\\FILES", "C:\\BBS\\HOLD", "c:\\bbs\\files\\", kLog, "test directory is the upload directory"},
      {"C:\\BBS\\MERVO", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the home directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", "C:\\BBS\\TEMP\\TEST\\FILE.LOG",
       "test directory is the log file's directory"},
      {"C:\\BBS", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "receive directory lies in the test directory"},
      {"C:\\", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "receive directory lies in the test directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\TEMP\\TEST\\HOLD", "C:\\BBS\\FILES", kLog,
       "hold directory lies in the test directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\TEMP", "C:\\BBS\\FILES", kLog, "hold directory is the receive directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\HOLD", "C:\\BBS\\TEMP", kLog, "upload directory is the receive directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", "C:\\BBS\\TEMP\\FILE.LOG",
       "log file lies in the receive directory"},
      // Relative names are used with the receive directory current.
      {".", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the receive directory"},
      {"..", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "receive directory lies in the test directory"},
      {"C:\\BBS\\TEMP\\TEST", ".", "C:\\BBS\\FILES", kLog, "hold directory is the receive directory"},
      {"C:\\BBS\\TEMP\\TEST", "..\\TEMP", "C:\\BBS\\FILES", kLog, "hold directory is the receive directory"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\HOLD", ".", kLog, "upload directory is the receive directory"},
      {"TEST\\HOLD", "TEST\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the hold directory"},
      // Links name the directories they lead to.
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\INBOX", "C:\\BBS\\FILES", kLog, "hold directory is the receive directory"},
      {"C:\\BBS\\SCRATCH", "C:\\BBS\\HOLD", "C:\\BBS\\FILES", kLog, "test directory is the hold directory"},
      // The host's root, by device and inode, whatever path names it.
      {"C:\\BBS\\TEMP\\TEST", "/", "C:\\BBS\\FILES", kLog, "hold directory is the host's root directory /"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\SLASH", "C:\\BBS\\FILES", kLog, "hold directory is the host's root directory /"},
      {"C:\\BBS\\TEMP\\TEST", "C:\\BBS\\HOLD", "C:\\BBS\\SLASH", kLog, "upload directory is the host's root directory /"},
  };
  // The links must exist before the loop, since some cases name them by DOS path: INBOX leads to
  // the receive directory, SCRATCH to the hold directory and SLASH to the host's root.
  ASSERT_EQ(symlink(tree.receive.c_str(), (tree.root + "/BBS/INBOX").c_str()), 0);
  ASSERT_EQ(symlink(tree.hold.c_str(), (tree.root + "/BBS/SCRATCH").c_str()), 0);
  ASSERT_EQ(symlink("/", (tree.root + "/BBS/SLASH").c_str()), 0);
  MakeDirs(tree.test + "/HOLD");
  // A file inside the test directory would be lost if a refused run emptied that directory, so its
  // survival is checked after every case.
  WriteHostFile(tree.test + "/HOLD/HELD.ZIP", "held");
  WriteHostFile(tree.receive + "/BAD.BAT", "x");
  WriteHostFile(tree.receive + "/README", "r");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    // All three settings are stored in every round, so no value from the previous case can cause
    // the refusal.
    StoreText(tree.config.TestDir, c.test);
    StoreText(tree.config.HoldDir, c.hold);
    StoreText(tree.config.LogFile, c.log);
    WriteConfig(tree);
    RunResult run = RunMervock(tree, {"1", c.upload});
    EXPECT_EQ(run.exitCode, 1) << c.test;
    // Searching backwards from position 0 can match only at the very start, so the error must be
    // the first thing on the screen.
    EXPECT_EQ(run.screen.rfind("   ERROR:  ", 0), 0u) << run.screen;
    EXPECT_NE(run.screen.find(c.complaint), std::string::npos) << run.screen;
    EXPECT_EQ(run.caller, "");
    EXPECT_EQ(ListDir(tree.receive), (Names{"BAD.BAT", "README", "TEST"}));
    EXPECT_EQ(ReadHostFile(tree.test + "/HOLD/HELD.ZIP"), "held");
    EXPECT_FALSE(HostExists(tree.home + "/FILE.LOG"));
  }
}

// The climb from the receive directory to a test directory above it passes
// a directory its user may search but not read (as a home directory of mode
// 0711 is): that parent is still on its way up.
TEST_F(StartUp, ADirectoryUnderTheTestDirectoryIsFoundThroughAParentItMayNotRead) {
  StoreText(tree.config.TestDir, "C:\\");
  WriteConfig(tree);
  // Mode 0311 leaves the owner write and search rights and everyone else search only. The run goes
  // as "nobody" because root would ignore the missing read right.
  ASSERT_EQ(chmod((tree.root + "/BBS").c_str(), 0311), 0);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, AsUser("nobody"));
  // The rights are restored before the checks, so that the tree can be read again whatever they
  // find.
  chmod((tree.root + "/BBS").c_str(), 0755);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.screen.find("The receive directory lies in the test directory"), std::string::npos) << run.screen;
}

// With CopyUploads N nothing is moved to the upload directory, so a run
// whose UploadPath is the host's root goes on as before.
TEST_F(StartUp, AnUploadPathAtTheHostsRootServesWhenNothingIsMovedThere) {
  tree.config.CopyUploads = 'N';
  WriteConfig(tree);
  WriteHostFile(tree.receive + "/README", "r");
  RunResult run = RunMervock(tree, {"1", "/"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.receive + "/README"), "r");
  // Only this setting differs from the first run, which left README in place, so the refusal must
  // come from CopyUploads.
  tree.config.CopyUploads = 'Y';
  WriteConfig(tree);
  run = RunMervock(tree, {"1", "/"});
  EXPECT_EQ(run.exitCode, 1) << run.screen;
  EXPECT_NE(run.screen.find("The upload directory is the host's root directory /"), std::string::npos) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.receive + "/README"), "r");
}
