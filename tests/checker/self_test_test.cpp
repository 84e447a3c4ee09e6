// mervock --self-test on real engines and scanners: a good node passes
// every check without touching the receive directory; each fault a sysop
// makes gives FAILED on its own line and a non-zero exit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "tests/checker/bbs_test.h"
#include "tests/support/private_clamd.h"

namespace {

using Names = std::vector<std::string>;

// With these options every scanner check passes. The faults below leave out --recursive or
// --alert-exceeds-max=yes to make just the matching check fail.
const char* kScannerOptions = "--no-summary --recursive --alert-exceeds-max=yes";

// Builds the body of a wrapper script around clamscan. The database is found beside the script
// through $0, so it does not matter which directory the scanner is started in. exec makes
// clamscan's exit status the script's own; one fault below cuts off those first five characters,
// "exec ", so that the shell lives on to reach an added exit 0.
std::string WithTestSignatures(const std::string& options) {
  return "exec /usr/bin/clamscan " + options + " --database=\"$(dirname \"$0\")/MERVO.NDB\" \"$@\"\n";
}

// Gives the whole lines, in screen order, so a test can compare full text, count repeats, or
// expect an empty list when no such line may appear.
Names LinesStartingWith(const std::string& screen, const std::string& start) {
  Names lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(start)) lines.push_back(line);
  }
  return lines;
}

// The engines of a good node beyond ZIP (unzip) and TAR (unar): one for
// every format whose sample the self-test writes, in real unpackers, and
// LZH, whose sample it cannot write.
const std::pair<const char*, const char*> kMoreEngines[] = {
    {"LZH", "/usr/bin/unar -q -f -D %F"}, {"7Z", "/usr/bin/7z x -y %F"},  {"TGZ", "/usr/bin/bsdtar -xf %F"},
    {"TBZ", "/usr/bin/unar -q -f -D %F"}, {"TXZ", "/usr/bin/bsdtar -xf %F"}, {"ISO", "/usr/bin/7z x -y %F"},
    {"CPI", "/usr/bin/bsdtar -xf %F"},    {"A", "/usr/bin/unar -q -f -D %F"},
};

// A node as the guides set it up: the engines above, clamscan behind a
// wrapper, an upload waiting in the receive directory, and a directory of
// its own for the self-test's scratch files.
void MakeGoodNode(BbsTree& node) {
  // A fault may write SCAN.SH again later, which replaces this good scanner before the run.
  WriteScript(node, "SCAN.SH", WithTestSignatures(kScannerOptions));
  for (const auto& [ext, command] : kMoreEngines) {
    // New engines go in after those already configured. The faults below rely on the resulting
    // positions: 0 is ZIP, 1 TAR, 2 LZH, 3 7Z and 4 TGZ, so a changed order here would break the
    // wrong engine there.
    StoreText(node.config.EngineExt[node.config.EngineCount], ext);
    StoreText(node.config.EngineCmd[node.config.EngineCount], command);
    ++node.config.EngineCount;
  }
  // The checker is a separate program and sees the settings only through the configuration file,
  // so this has to come after the loop that changes them.
  WriteConfig(node);
  // The content would fail as a ZIP archive, and the file must still be there unchanged after a
  // run, which shows that the self-test leaves waiting uploads alone.
  WriteHostFile(node.receive + "/UPLOAD.ZIP", "no archive, and never looked at");
  // SelfTestRun points TMPDIR here. Having it apart from the node's directories lets a test see
  // that it is empty again after the run.
  MakeDirs(node.root + "/TMP");
}

// Runs the checker on a prepared node and returns its output and exit code. The default arguments
// name port 1 and the good upload directory; a fault passes its own arguments or extra environment
// variables instead of changing the node.
RunResult SelfTestRun(const BbsTree& node,
                      const std::vector<std::string>& args = {"--self-test", "1", "C:\\BBS\\FILES"},
                      const std::map<std::string, std::string>& env = {}) {
  RunOptions options = WithEnv("TMPDIR", node.root + "/TMP");
  // insert keeps a key that is already there, so the caller's variables are added to TMPDIR but
  // cannot replace it.
  options.env.insert(env.begin(), env.end());
  return RunMervock(node, args, options);
}

class SelfTest : public BbsTest {
 protected:
  void SetUp() override {
    // The tree has to exist before MakeGoodNode can add scripts, settings and files to it.
    BbsTest::SetUp();
    MakeGoodNode(tree);
  }
  // Takes a finished run, so a test can stop its clamd first and check afterwards. It looks at
  // three things: the lines on the screen, the node's directories, and the scratch directory.
  void ExpectAllPassedAndNothingTouched(const RunResult& run) {
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_EQ(LinesStartingWith(run.screen, "FAILED"), Names{}) << run.screen;
    // The LZH note must stay third in this list, because the check for NOTE lines below picks it
    // out as expected[2].
    Names expected = {"OK      ZIP engine unpacks a good ZIP archive", "OK      TAR engine unpacks a good TAR archive",
                      "NOTE    LZH engine is not checked on a good archive: no sample of LZH archives can be "
                      "written here; try one by hand"};
    // Each further engine must fail a file that is no archive, and each but LZH must also unpack a
    // good sample. With eight engines that adds 8 + 7 lines to the three above, 18 in all.
    for (const auto& [ext, command] : kMoreEngines) {
      expected.push_back("OK      " + std::string(ext) + " engine fails a file that is no archive");
      if (std::string_view(ext) != "LZH") {
        expected.push_back("OK      " + std::string(ext) + " engine unpacks a good " + ext + " archive");
      }
    }
    // Comparing the whole list shows that LZH is the one engine with a note; a second format left
    // unchecked would fail here.
    EXPECT_EQ(LinesStartingWith(run.screen, "NOTE"), Names{expected[2]}) << run.screen;
    for (const std::string& check : expected) {
      // Exactly one match is wanted: none means the check was left out or failed, and two mean it
      // ran twice.
      EXPECT_EQ(LinesStartingWith(run.screen, check).size(), 1u) << check << "\n" << run.screen;
    }
    // These are beginnings of lines, so the upload directory's entry can stop before its host
    // path. The total of 35 also covers checks not listed here, so adding or removing a check or
    // an engine changes that number.
    for (const std::string& check : Names{"OK      ZIP engine fails a file that is no archive",
                                      "OK      Caller's line COM1 (" + tree.callerDevice + ") opens",
                                      "OK      Upload directory C:\\BBS\\FILES (",
                                      "OK      Virus scanner passes a clean file",
                                      "OK      Virus scanner finds EICAR in a subdirectory",
                                      "OK      Virus scanner finds EICAR 12 directories deep (MERVO_MAX_DEPTH)",
                                      "OK      Virus scanner finds EICAR followed by 150 MiB of zeros",
                                      "Self-test passed: all 35 checks OK."}) {
      EXPECT_EQ(LinesStartingWith(run.screen, check).size(), 1u) << check << "\n" << run.screen;
    }
    // TEST is the test directory, which lies inside the receive directory; beside it only the
    // waiting upload may remain.
    EXPECT_EQ(ListDir(tree.receive), (Names{"TEST", "UPLOAD.ZIP"}));
    EXPECT_EQ(ReadHostFile(tree.receive + "/UPLOAD.ZIP"), "no archive, and never looked at");
    EXPECT_EQ(ListDir(tree.test), Names{});
    EXPECT_EQ(ListDir(tree.hold), Names{});
    EXPECT_EQ(ListDir(tree.home), Names{"MERVOCK.CFG"});  // no log made
    // The caller's line is opened by the check, but nothing may be sent down it.
    EXPECT_EQ(run.caller, "");
    EXPECT_EQ(ListDir(tree.root + "/TMP"), Names{});  // the samples are gone again
  }
};

TEST_F(SelfTest, AGoodNodePassesEveryCheckAndTouchesNothing) {
  ExpectAllPassedAndNothingTouched(SelfTestRun(tree));
}

TEST_F(SelfTest, AGoodNodeScanningThroughClamdPasses) {
  PrivateClamd clamd = StartClamd("MERVO.NDB", EicarSignature());
  // The wrapper now hands each scan to the running daemon, and exec passes on the client's exit
  // status as the scanner's.
  WriteScript(tree, "SCAN.SH", "exec " + ClamdscanCommand(clamd) + " \"$@\"\n");
  RunResult run = SelfTestRun(tree);
  // The run's results are already held in memory, so the daemon can go before they are checked.
  StopClamd(clamd);
  ExpectAllPassedAndNothingTouched(run);
}

TEST_F(SelfTest, ANodeScanningThroughClamdDirectlyPassesAndAClamdThatSkipsLargeFilesFails) {
  PrivateClamd alerting = StartClamd("MERVO.NDB", EicarSignature());
  // Both daemons get the same signature; this one is told not to raise an alert for files beyond
  // its size limits, so just the check with the large file should tell them apart.
  PrivateClamd skipping = StartClamd("MERVO.NDB", EicarSignature(), {false, "AlertExceedsMax no\n"});
  Configure(tree.config.VirusScanner, ("clamd:" + alerting.socket).c_str());
  // The first run must finish before the setting below is changed, since both runs use the same
  // node.
  RunResult good = SelfTestRun(tree);
  Configure(tree.config.VirusScanner, ("clamd:" + skipping.socket).c_str());
  RunResult skips = SelfTestRun(tree);
  StopClamd(alerting);
  StopClamd(skipping);
  ExpectAllPassedAndNothingTouched(good);
  // The whole line is compared, including the advice, which names the option for clamscan and the
  // setting for clamd.
  EXPECT_EQ(LinesStartingWith(skips.screen, "FAILED"),
            Names{"FAILED  Virus scanner finds EICAR followed by 150 MiB of zeros: the scanner skips a file this "
                  "large: add --alert-exceeds-max=yes (clamd: AlertExceedsMax yes)"})
      << skips.screen;
}

TEST_F(SelfTest, ALogThatIsADeviceIsNamedAsOne) {
  // NUL is the DOS name of the null device, so there is no log directory to look for; the full
  // line compared below accordingly has no host path.
  StoreText(tree.config.LogFile, "NUL");
  WriteConfig(tree);
  RunResult run = SelfTestRun(tree);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(LinesStartingWith(run.screen, "OK      Log "), Names{"OK      Log NUL, a device"}) << run.screen;
}

// Relative directory settings are taken as the run takes them: the receive
// directory from the home directory, the others from the receive directory.
// The checker itself stays where it started: the scanner, started from it,
// finds it in the home directory every time.
TEST_F(SelfTest, RelativeDirectoriesAreLookedAtFromTheReceiveDirectoryWhileTheCheckerStaysWhereItStarted) {
  StoreText(tree.config.ReceiveDir, "..\\TEMP");
  // TEST and ..\HOLD lead to the usual directories only when taken from the receive directory, so
  // the host paths expected below show which directory they were resolved from.
  StoreText(tree.config.TestDir, "TEST");
  StoreText(tree.config.HoldDir, "..\\HOLD");
  StoreText(tree.config.HomeDir, "..\\MERVO");
  // $PPID is the process that started the script, here the checker, and its cwd link in /proc
  // names the directory it is in at that moment. Appending with >> leaves one line for each scan,
  // beside the script.
  WriteScript(tree, "SCAN.SH",
              "readlink /proc/$PPID/cwd >>\"$(dirname \"$0\")/CWD.TXT\"\n" + WithTestSignatures(kScannerOptions));
  WriteConfig(tree);
  RunResult good = SelfTestRun(tree, {"--self-test", "1", "..\\FILES"});
  EXPECT_EQ(good.exitCode, 0) << good.screen;
  for (const std::string& check :
       Names{"OK      Receive directory ..\\TEMP (" + tree.receive + ")", "OK      Test directory TEST (" + tree.test + ")",
             "OK      Hold directory ..\\HOLD (" + tree.hold + ")", "OK      Upload directory ..\\FILES (" + tree.files + ")",
             "OK      Home directory ..\\MERVO (" + tree.home + ")"}) {
    // The filter and the expected line are the same text, so this demands the complete line, with
    // nothing after the closing parenthesis.
    EXPECT_EQ(LinesStartingWith(good.screen, check), Names{check}) << good.screen;
  }
  std::istringstream seen(ReadHostFile(tree.util + "/CWD.TXT"));
  int scans = 0;
  for (std::string cwd; std::getline(seen, cwd); ++scans) EXPECT_EQ(cwd, tree.home);
  // Without a lower limit, a missing or empty CWD.TXT would pass, because the loop above would
  // then compare nothing.
  EXPECT_GE(scans, 4);

  // From the receive directory, {root}/BBS/TEMP, the setting ..\GONE leads to {root}/BBS/GONE. The
  // message must show that resolved path together with the drive map behind it.
  StoreText(tree.config.HoldDir, "..\\GONE");
  WriteConfig(tree);
  RunResult missing = SelfTestRun(tree, {"--self-test", "1", "..\\FILES"});
  EXPECT_EQ(LinesStartingWith(missing.screen, "FAILED"),
            Names{"FAILED  Hold directory ..\\GONE (" + tree.root + "/BBS/GONE): does not exist, looked for at " +
                  tree.root + "/BBS/GONE (C: is " + tree.root + " by MERVO_DRIVE_C): create it (the setup offers to) "
                  "or correct the setting"})
      << missing.screen;
}

// One row of the fault table: a good node, one thing wrong with it, and the single FAILED line
// that must result. The fault may lie in the node, through make, or in args or env, in which case
// make does nothing.
struct Fault {
  const char* what;
  // Called on a node that is already good, before its configuration is written again, so changing
  // config in memory is enough.
  std::function<void(BbsTree&)> make;
  std::string failedLine;  // how the one FAILED line starts
  std::vector<std::string> args = {"--self-test", "1", "C:\\BBS\\FILES"};
  std::map<std::string, std::string> env = {};
  std::string hint = "";  // what the line must also say, after the host path ({root}: the tree's root)
};

// Tree roots differ from run to run, so the table writes {root} and this fills it in: with root
// /tmp/x, "{root}/GONE" becomes "/tmp/x/GONE".
std::string WithRoot(std::string text, const std::string& root) {
  // The search starts again from the front after each replacement, which ends only because a root
  // does not itself contain {root}; 6 is the length of that mark.
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root);
  return text;
}

// A plain TEST without the fixture, because every fault needs a fresh node: one left over from the
// fault before would add a second FAILED line.
TEST(SelfTestFaults, EachFaultFailsOnItsOwnLine) {
  // failedLine has to match from the start of the line, while hint may stand anywhere in it. That
  // lets a row skip text between the two, such as a host path. A fault that would make several
  // checks fail does not fit this table, which allows one FAILED line per row.
  const Fault faults[] = {
      {"an engine that exits 0 on a file that is no archive",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[2], "/usr/bin/lha x %F"); },
       "FAILED  LZH engine fails a file that is no archive: this engine exits 0 on a file that is no archive: "
       "choose one that fails on damage"},
      {"an engine that cannot unpack into the current directory",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[0], "/usr/bin/unzip -qq -o %F -d SUB"); },
       "FAILED  ZIP engine unpacks a good ZIP archive: it passes, but SAMPLE.TXT is not in the current directory"},
      {"an engine that only tests the archive",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[3], "/usr/bin/7z t %F"); },
       "FAILED  7Z engine unpacks a good 7Z archive: it passes, but SAMPLE.TXT is not in the current directory",
       {"--self-test", "1", "C:\\BBS\\FILES"}, {}, "such as 7z t, unpacks nothing"},
      {"an engine that takes off the compression and leaves the TAR",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[4], "/usr/bin/7z x -y %F"); },
       "FAILED  TGZ engine unpacks a good TGZ archive: it passes, but SAMPLE.TXT is not in the current directory"},
      {"an engine that unpacks somewhere else",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[1], "/usr/bin/unar -q -f -D -o /tmp %F"); },
       "FAILED  TAR engine unpacks a good TAR archive: it passes, but SAMPLE.TXT is not in the current directory"},
      {"a scanner without --recursive",
       [](BbsTree& t) { WriteScript(t, "SCAN.SH", WithTestSignatures("--no-summary --alert-exceeds-max=yes")); },
       "FAILED  Virus scanner finds EICAR in a subdirectory: the scanner missed EICAR in a subdirectory: add "
       "--recursive"},
      {"a scanner that stops short of the deepest tree",
       [](BbsTree&) {},
       "FAILED  Virus scanner finds EICAR 15 directories deep (MERVO_MAX_DEPTH): the scanner stops short of 15 "
       "directory levels: raise its limit above MERVO_MAX_DEPTH",
       {"--self-test", "1", "C:\\BBS\\FILES"}, {{"MERVO_MAX_DEPTH", "15"}}},
      {"a scanner that skips large files",
       [](BbsTree& t) { WriteScript(t, "SCAN.SH", WithTestSignatures("--no-summary --recursive")); },
       "FAILED  Virus scanner finds EICAR followed by 150 MiB of zeros: the scanner skips a file this large: add "
       "--alert-exceeds-max=yes"},
      {"a scanner without its signature database",
       [](BbsTree& t) { WriteScript(t, "SCAN.SH", "exec /usr/bin/clamscan --database=/nonexistent \"$@\"\n"); },
       "FAILED  Virus scanner passes a clean file: it fails a clean file (status 2): check that it runs and has a "
       "signature database (freshclam)"},
      {"a clamd that cannot be reached",
       [](BbsTree& t) { StoreText(t.config.VirusScanner, "clamd:/nonexistent/clamd.ctl"); },
       "FAILED  Virus scanner passes a clean file: it fails a clean file (status 630): no clamd could scan it",
       {"--self-test", "1", "C:\\BBS\\FILES"}, {}, "check that clamd runs and answers at /nonexistent/clamd.ctl"},
      {"a missing engine",
       [](BbsTree& t) { StoreText(t.config.EngineCmd[0], "/usr/bin/no-such-unzip -o %F"); },
       "FAILED  ZIP engine starts: cannot find the program \"/usr/bin/no-such-unzip\""},
      {"a scanner that cannot run",
       [](BbsTree& t) { chmod((t.util + "/SCAN.SH").c_str(), 0644); },
       "FAILED  Virus scanner starts: cannot run ", {"--self-test", "1"}, {}, "make it executable"},
      {"a wrapper that passes every file",
       [](BbsTree& t) { WriteScript(t, "SCAN.SH", WithTestSignatures(kScannerOptions).substr(5) + "exit 0\n"); },
       "FAILED  Virus scanner finds the EICAR test file: the scanner ended with status 0 on the EICAR test file: "
       "check that the wrapper passes on the scanner's own exit status and that it has signatures"},
      {"a missing hold directory",
       [](BbsTree& t) { StoreText(t.config.HoldDir, "C:\\BBS\\GONE"); },
       "FAILED  Hold directory C:\\BBS\\GONE (", {"--self-test", "1"}, {},
       "/BBS/GONE): does not exist, looked for at {root}/BBS/GONE (C: is {root} by MERVO_DRIVE_C): create it"},
      {"a hold directory whose parent is missing too",
       [](BbsTree& t) { StoreText(t.config.HoldDir, "C:\\BBS\\GONE\\DEEP"); },
       "FAILED  Hold directory C:\\BBS\\GONE\\DEEP: does not exist, looked for at ", {"--self-test", "1"}, {},
       "{root}/BBS/GONE/DEEP (C: is {root} by MERVO_DRIVE_C)"},
      {"a missing hold directory given as a host path",
       [](BbsTree& t) { StoreText(t.config.HoldDir, t.root + "/GONE"); },
       "FAILED  Hold directory {root}/GONE", {"--self-test", "1"}, {},
       "does not exist, looked for at {root}/GONE (a host path, no drive map)"},
      {"a missing upload directory", [](BbsTree&) {}, "FAILED  Upload directory C:\\BBS\\GONE (",
       {"--self-test", "1", "C:\\BBS\\GONE"}, {}, "by MERVO_DRIVE_C): create it, or give the UploadPath"},
      {"an upload directory that is the receive directory", [](BbsTree&) {},
       "FAILED  Directory settings keep uploads safe: The upload directory is the receive directory",
       {"--self-test", "1", "C:\\BBS\\TEMP"}},
      {"a log in a missing directory",
       [](BbsTree& t) { StoreText(t.config.LogFile, "C:\\LOGS\\FILE.LOG"); },
       "FAILED  Log C:\\LOGS\\FILE.LOG: its directory does not exist"},
      {"a test directory that is the receive directory",
       [](BbsTree& t) { StoreText(t.config.TestDir, "C:\\BBS\\TEMP"); },
       "FAILED  Directory settings keep uploads safe: The test directory is the receive directory"},
      {"a caller's line that does not exist",
       [](BbsTree& t) { t.callerDevice = t.root + "/NO/COM1"; },
       "FAILED  Caller's line COM1: Runtime error 2: cannot open COM1 ({root}/NO/COM1)", {"--self-test", "1"}, {},
       ": set MERVO_COM1 to the caller's device"},
      {"a caller's line that is there but will not open",
       [](BbsTree& t) { t.callerDevice = t.root + "/BBS"; },
       "FAILED  Caller's line COM1: Runtime error 5: cannot open COM1 ({root}/BBS): Is a directory"},
      {"a caller's descriptor that is not open", [](BbsTree& t) { t.callerDevice = "fd:97"; },
       "FAILED  Caller's line COM1: Runtime error 6: cannot open COM1 (fd:97): descriptor 97 is not open"},
      {"a port that is no port", [](BbsTree&) {}, "FAILED  ComPort 3: is no port", {"--self-test", "3"}},
      {"a time limit that cannot be read", [](BbsTree&) {},
       "FAILED  Settings from the environment (MERVO_TIMEOUT and the like): MERVO_TIMEOUT=\"2x\" is not a time limit",
       {"--self-test", "1"}, {{"MERVO_TIMEOUT", "2x"}}},
      {"no configuration", [](BbsTree& t) { unlink((t.home + "/MERVOCK.CFG").c_str()); },
       "FAILED  Configuration MERVOCK.CFG: cannot be read here"},
  };
  for (const Fault& fault : faults) {
    // Adds the fault's description to each failure message, since all rows share the same
    // expectations.
    SCOPED_TRACE(fault.what);
    BbsTree node = MakeBbsTree();
    MakeGoodNode(node);
    // This must follow MakeGoodNode, which would otherwise overwrite a broken script or setting
    // with a good one.
    fault.make(node);
    // Writes out the settings that make changed. The fault that deletes the configuration is left
    // as it is, since writing the file again would undo it.
    if (HostExists(node.home + "/MERVOCK.CFG")) WriteConfig(node);
    RunResult run = SelfTestRun(node, fault.args, fault.env);
    Names failed = LinesStartingWith(run.screen, "FAILED");
    EXPECT_EQ(run.exitCode, 1) << run.screen;
    // ASSERT rather than EXPECT: with no FAILED line, failed[0] below would read past the end of
    // an empty list.
    ASSERT_EQ(failed.size(), 1u) << run.screen;
    EXPECT_TRUE(failed[0].starts_with(WithRoot(fault.failedLine, node.root))) << failed[0];
    // An empty hint is found at position 0, so rows without one pass here.
    EXPECT_NE(failed[0].find(WithRoot(fault.hint, node.root)), std::string::npos) << failed[0];
    // Only the count of failures is fixed; the total after it is left open because it depends on
    // how many checks the faulty node gets to.
    EXPECT_EQ(LinesStartingWith(run.screen, "Self-test FAILED: 1 of ").size(), 1u) << run.screen;
    RemoveBbsTree(node);
  }
}

}  // namespace
