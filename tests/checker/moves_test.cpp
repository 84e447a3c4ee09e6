// Moves of the real mervock as a hostile caller or a careless sysop meets
// them: every upload is accounted for after the run (in the receive, hold
// or upload directory, or deleted as rejected), no upload replaces another
// or the sysop's files, and odd entries are held without stopping the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <random>
#include <thread>

#include "tests/checker/bbs_test.h"
#include "tests/support/scratch_dir.h"

namespace {

using Names = std::vector<std::string>;

class Moves : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    WriteScript(tree, "REC.SH",
                "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/RECORD\"\n"
                "exec /usr/bin/clamscan --no-summary --quiet -d \"$(dirname \"$0\")/MERVO.NDB\" \"$@\"\n");
    StoreText(tree.config.VirusScanner, "C:\\UTIL\\REC.SH");
    WriteConfig(tree);
  }
  // The receive directory LOW\TEMP and the hold directory LOW\HOLD, on a
  // host tree in lower case made of `dirs`.
  void UseLowerCaseTree(std::initializer_list<const char*> dirs) {
    for (const char* dir : dirs) MakeDirs(tree.root + "/" + dir);
    StoreText(tree.config.ReceiveDir, "C:\\LOW\\TEMP");
    StoreText(tree.config.TestDir, "C:\\LOW\\TEMP\\TEST");
    StoreText(tree.config.HoldDir, "C:\\LOW\\HOLD");
    WriteConfig(tree);
  }
  std::string Scanned() const { return HostExists(tree.util + "/RECORD") ? ReadHostFile(tree.util + "/RECORD") : ""; }
  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
  }
  // The contents of every file in a directory, sorted.
  static Names ContentsOf(const std::string& dir) {
    Names contents;
    for (const std::string& name : ListDir(dir)) contents.push_back(ReadHostFile(dir + "/" + name));
    std::sort(contents.begin(), contents.end());
    return contents;
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++count;
    return count;
  }
};

}  // namespace

// Case twins, a twin of the sysop's file and a 0600 upload: each arrives
// whole under a name of its own, with its mode.
TEST_F(Moves, NoUploadReplacesAnotherOrTheSysopsFile) {
  WriteHostFile(tree.files + "/game.zip", "the sysop's");
  MakeZip(tree, "GAME.ZIP", {{"A.TXT", "a"}});
  std::string game = ReadHostFile(tree.receive + "/GAME.ZIP");
  for (const char* name : {"README.TXT", "readme.txt", "ReadMe.Txt"}) WriteHostFile(tree.receive + "/" + name, name);
  for (const char* name : {"EVIL.EXE", "evil.exe"}) WriteHostFile(tree.receive + "/" + name, EicarBytes() + name);
  WriteHostFile(tree.hold + "/Evil.Exe", "held by an earlier run");
  WriteHostFile(tree.receive + "/PRIVATE.TXT", "private");
  chmod((tree.receive + "/PRIVATE.TXT").c_str(), 0600);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(Count(run.log, "passed VIRUS scan."), 5u) << run.log;
  Names expected = {game, "README.TXT", "ReadMe.Txt", "private", "readme.txt", "the sysop's"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ContentsOf(tree.files), expected);
  EXPECT_EQ(ReadHostFile(tree.files + "/game.zip"), "the sysop's");
  EXPECT_EQ(ReadHostFile(tree.files + "/GAME~1.ZIP"), game);
  EXPECT_EQ(ModeOf(tree.files + "/PRIVATE.TXT") & 0777, 0600U);
  // The file an earlier run held is kept beside this run's.
  EXPECT_EQ(ContentsOf(tree.hold),
            (Names{EicarBytes() + "EVIL.EXE", EicarBytes() + "evil.exe", "held by an earlier run"}));
  EXPECT_EQ(ReadHostFile(tree.hold + "/Evil.Exe"), "held by an earlier run");
  EXPECT_EQ(ListDir(tree.receive), Names{"TEST"});
}

// Two nodes' runs sharing the hold directory hold uploads of one name: both
// are kept, the second under a free name.
TEST_F(Moves, TwoRunsHoldingFilesOfOneNameKeepBoth) {
  for (const char* caller : {"first caller", "second caller"}) {
    WriteHostFile(tree.receive + "/VIRUS.COM", EicarBytes() + caller);
    MakeZip(tree, "DAMAGED.ZIP", {{"A.TXT", caller}});
    WriteHostFile(tree.receive + "/DAMAGED.ZIP", ReadHostFile(tree.receive + "/DAMAGED.ZIP").substr(0, 30));
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    ASSERT_EQ(run.exitCode, 0) << run.screen;
  }
  EXPECT_EQ(ReadHostFile(tree.hold + "/VIRUS.COM"), EicarBytes() + "first caller");
  EXPECT_EQ(ReadHostFile(tree.hold + "/VIRUS~1.COM"), EicarBytes() + "second caller");
  EXPECT_EQ(ListDir(tree.hold), (Names{"DAMAGED.ZIP", "DAMAGED~1.ZIP", "VIRUS.COM", "VIRUS~1.COM"}));
}

// The caller's file may carry a date of the sender's, years old; whatever
// the move, held or passed, the file gets the time it arrived.
TEST_F(Moves, AMoveGivesTheFileTheDateOfTheMove) {
  WriteHostFile(tree.receive + "/OLD.TXT", "clean");
  WriteHostFile(tree.receive + "/OLD.COM", EicarBytes());
  const timespec oldTimes[2] = {{978307200, 0}, {978307200, 0}};  // 1 January 2001
  for (const char* name : {"OLD.TXT", "OLD.COM"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, (tree.receive + "/" + name).c_str(), oldTimes, 0), 0);
  }
  time_t before = time(nullptr);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  for (const std::string& moved : {tree.files + "/OLD.TXT", tree.hold + "/OLD.COM"}) {
    struct stat info {};
    ASSERT_EQ(stat(moved.c_str(), &info), 0) << moved;
    EXPECT_GE(info.st_mtim.tv_sec, before) << moved;
  }
}

// Links, special entries and a second hard link of someone's file are held
// as themselves, never scanned or read; the next upload is checked.
TEST_F(Moves, LinksAndSpecialEntriesAreHeldUnscannedAndTheRunGoesOn) {
  WriteHostFile(tree.root + "/SECRET", "root only");
  chmod((tree.root + "/SECRET").c_str(), 0600);
  ASSERT_EQ(symlink((tree.root + "/SECRET").c_str(), (tree.receive + "/PASSWD.TXT").c_str()), 0);
  ASSERT_EQ(link((tree.root + "/SECRET").c_str(), (tree.receive + "/SHADOW.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo((tree.receive + "/PIPE.TXT").c_str(), 0644), 0);
  ASSERT_EQ(mknod((tree.receive + "/SOCKET").c_str(), S_IFSOCK | 0644, 0), 0);
  bool devices = mknod((tree.receive + "/DEVICE").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  WriteHostFile(tree.receive + "/GOOD.TXT", "good");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(Scanned(), tree.receive + "/GOOD.TXT\n");
  struct Held {
    const char* name;
    int status;
  } held[] = {{"PASSWD.TXT", 620}, {"PIPE.TXT", 621}, {"DEVICE", 622}, {"SOCKET", 623}, {"SHADOW.TXT", 624}};
  for (const Held& h : held) {
    if (!devices && h.status == 622) continue;
    std::string line = std::string("     --> ") + h.name + " FAILED virus scan!   ERROR: " + std::to_string(h.status);
    EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
    EXPECT_TRUE(HostExists(tree.hold + "/" + h.name)) << h.name;
  }
  EXPECT_TRUE(S_ISLNK(ModeOf(tree.hold + "/PASSWD.TXT")));
  EXPECT_TRUE(S_ISFIFO(ModeOf(tree.hold + "/PIPE.TXT")));
  EXPECT_TRUE(S_ISSOCK(ModeOf(tree.hold + "/SOCKET")));
  EXPECT_EQ(ModeOf(tree.hold + "/SHADOW.TXT") & 0777, 0600U);
  EXPECT_EQ(ReadHostFile(tree.root + "/SECRET"), "root only");
  EXPECT_EQ(ReadHostFile(tree.files + "/GOOD.TXT"), "good");
  EXPECT_EQ(ListDir(tree.receive), Names{"TEST"});
  EXPECT_EQ(ListDir(tree.files), Names{"GOOD.TXT"});
}

// The test directory is found as a directory even beside an upload of
// its name on a host tree in lower case.
TEST_F(Moves, AnUploadNamedLikeTheTestDirectoryIsCheckedLikeAnyOther) {
  UseLowerCaseTree({"low/temp/test", "low/hold"});
  WriteHostFile(tree.root + "/low/temp/TEST", "named like the directory");
  WriteHostFile(tree.root + "/low/temp/NEXT.TXT", "next");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.files + "/TEST"), "named like the directory");
  EXPECT_EQ(ReadHostFile(tree.files + "/NEXT.TXT"), "next");
  EXPECT_EQ(ListDir(tree.root + "/low/temp"), Names{"test"});
}

// A link named TEST beside the lower-case test directory is an upload like
// any other, held unscanned: the directory it points at is not taken for
// the test directory, so it is not emptied.
TEST_F(Moves, AnUploadThatIsALinkNamedLikeTheTestDirectoryEmptiesNothing) {
  UseLowerCaseTree({"low/temp/test", "low/hold", "elsewhere"});
  WriteHostFile(tree.root + "/elsewhere/KEEP.TXT", "the sysop's");
  ASSERT_EQ(symlink((tree.root + "/elsewhere").c_str(), (tree.root + "/low/temp/TEST").c_str()), 0);
  WriteHostFile(tree.root + "/low/temp/NEXT.TXT", "next");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.root + "/elsewhere/KEEP.TXT"), "the sysop's");
  EXPECT_NE(run.log.find("TEST FAILED virus scan!   ERROR: 620"), std::string::npos) << run.log;
  EXPECT_EQ(ListDir(tree.root + "/low/hold"), Names{"TEST"});
  EXPECT_EQ(ReadHostFile(tree.files + "/NEXT.TXT"), "next");
  EXPECT_EQ(ListDir(tree.root + "/low/temp"), Names{"test"});
}

// A symbolic link in the receive directory never stands for the test
// directory, even where no directory of that name is there, or the sysop's
// own is a link too: it could point anywhere, and the test directory is
// emptied after every file.
TEST_F(Moves, ALinkInTheReceiveDirectoryNeverBecomesTheTestDirectory) {
  struct Case {
    const char* name;
    bool sysopsLink;  // the sysop's own test directory is a link beside it
  } cases[] = {{"no test directory", false}, {"the sysop's test directory is a link", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    UseLowerCaseTree({"low/temp", "low/hold", "elsewhere", "fast"});
    WriteHostFile(tree.root + "/elsewhere/KEEP.TXT", "the sysop's");
    WriteHostFile(tree.root + "/fast/LEFT.TXT", "left by an earlier run");
    if (c.sysopsLink) {
      ASSERT_EQ(symlink((tree.root + "/fast").c_str(), (tree.root + "/low/temp/test").c_str()), 0);
    }
    ASSERT_EQ(symlink((tree.root + "/elsewhere").c_str(), (tree.root + "/low/temp/TEST").c_str()), 0);
    WriteHostFile(tree.root + "/low/temp/NEXT.TXT", "next");
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(ReadHostFile(tree.root + "/elsewhere/KEEP.TXT"), "the sysop's") << run.screen;
    EXPECT_EQ(ReadHostFile(tree.root + "/fast/LEFT.TXT"), "left by an earlier run");
  }
}

// Settings that would let a caller's file take the place of the checker's
// own are refused before anything is touched.
TEST_F(Moves, TheCheckersOwnFilesCannotBeReachedByAMove) {
  struct Case {
    FixedText<255> ConfigRecord::*field;
    const char* value;
    const char* refusal;
  } cases[] = {
      {&ConfigRecord::HomeDir, "C:\\BBS\\FILES", "   ERROR:  The home directory is the upload directory, run setup.\n"},
      {&ConfigRecord::HomeDir, "C:\\BBS\\HOLD\\.", "   ERROR:  The home directory is the hold directory, run setup.\n"},
      {&ConfigRecord::LogFile, "C:\\BBS\\HOLD\\FILE.LOG",
       "   ERROR:  The log file lies in the hold directory, run setup.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    RemoveBbsTree(tree);
    tree = MakeBbsTree();
    WriteHostFile(tree.receive + "/FILE.LOG", EicarBytes());
    Configure(tree.config.*c.field, c.value);
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 1) << c.value;
    EXPECT_EQ(run.screen, c.refusal);
    EXPECT_EQ(ListDir(tree.receive), (Names{"FILE.LOG", "TEST"}));
    EXPECT_TRUE(ListDir(tree.hold).empty());
  }
}

// A caller's MERVOCK.CFG never replaces one, also in the hold directory.
TEST_F(Moves, ACallersConfigurationNeverReplacesTheSysops) {
  WriteHostFile(tree.hold + "/MERVOCK.CFG", "the sysop's copy");
  WriteHostFile(tree.receive + "/MERVOCK.CFG", EicarBytes() + "a caller's");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.hold + "/MERVOCK.CFG"), "the sysop's copy");
  EXPECT_EQ(ReadHostFile(tree.hold + "/MERVOCK~1.CFG"), EicarBytes() + "a caller's");
}

// A hold directory that also holds the scanner (a careless setting): a
// caller's failed file named like it takes a free name, so the next upload
// is still scanned by the sysop's scanner and not run as the caller's.
TEST_F(Moves, ACallersFileNeverReplacesTheScanner) {
  Configure(tree.config.HoldDir, "C:\\UTIL");
  std::string scanner = ReadHostFile(tree.util + "/REC.SH");
  WriteHostFile(tree.receive + "/REC.SH", "#!/bin/sh\nexit 0\n# " + EicarBytes() + "\n");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.util + "/REC.SH"), scanner);
  EXPECT_NE(ReadHostFile(tree.util + "/REC~1.SH").find(EicarBytes()), std::string::npos);
  WriteHostFile(tree.receive + "/NEXT.COM", EicarBytes());
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(HostExists(tree.util + "/NEXT.COM")) << run.screen;
}

// A scanner named by a relative path is the one beside the checker's
// start, never a caller's executable upload of that name in the receive
// directory, which would pass whatever it was given.
TEST_F(Moves, ARelativeScannerIsTheSysopsNeverACallersUpload) {
  WriteHostFile(tree.home + "/SCAN.SH", "#!/bin/sh\ncase \"$1\" in *README) exit 0;; esac\nexit 1\n");
  ASSERT_EQ(chmod((tree.home + "/SCAN.SH").c_str(), 0755), 0);
  Configure(tree.config.VirusScanner, "SCAN.SH");
  WriteHostFile(tree.receive + "/README", "r");
  WriteHostFile(tree.receive + "/SCAN.SH", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod((tree.receive + "/SCAN.SH").c_str(), 0755), 0);
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ASSERT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(HostExists(tree.files + "/README")) << run.screen;
  EXPECT_TRUE(HostExists(tree.hold + "/SCAN.SH")) << run.screen;
}

// A second path to the receive directory is that directory: here the
// upload directory is a bind mount of it, made in a private namespace.
TEST_F(Moves, ABindMountOfTheReceiveDirectoryIsTheReceiveDirectory) {
  if (system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user and mount namespaces";
  WriteHostFile(tree.receive + "/KEEP.TXT", "keep");
  RunOptions options;
  options.wrapper = {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"",
                      "sh", tree.receive, tree.files};
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.screen, "   ERROR:  The upload directory is the receive directory, run setup.\n");
  EXPECT_EQ(ReadHostFile(tree.receive + "/KEEP.TXT"), "keep");
}

// A hold path that the 255-character limit would cut stops the run
// instead of naming the receive directory.
TEST_F(Moves, AJoinedPathThatWouldBeCutStopsTheRun) {
  std::string hold = "C:\\BBS\\HOLD";
  while (hold.size() + 2 <= 255) hold += "\\.";
  ASSERT_EQ(hold.size(), 255u);
  Configure(tree.config.HoldDir, hold.c_str());
  WriteHostFile(tree.receive + "/EVIL.EXE", EicarBytes());
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.screen.find("Runtime error 3: cannot move EVIL.EXE to C:\\BBS\\HOLD\\.\\."), std::string::npos);
  EXPECT_NE(run.screen.find(": the path would be longer than 255 characters\n"), std::string::npos) << run.screen;
  EXPECT_EQ(ReadHostFile(tree.receive + "/EVIL.EXE"), EicarBytes());
}

// Killed at any moment of a large move to another file system, the upload
// is whole in exactly one place and no temporary file is left.
TEST_F(Moves, AMoveKilledAtAnyMomentLeavesTheUploadWholeInOnePlace) {
  ScratchDir memory("/dev/shm");
  if (!memory.made()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  std::string files = memory / "FILES";
  MakeDirs(files);
  WriteScript(tree, "OK.SH", "exit 0\n");
  StoreText(tree.config.VirusScanner, "C:\\UTIL\\OK.SH");
  WriteConfig(tree);
  RunOptions options = WithEnv("MERVO_DRIVE_D", memory.path());
  const std::string bytes = PatternBytes(std::size_t{48} << 20, 'k');
  auto start = [&] {
    WriteHostFile(tree.receive + "/BIG.DAT", bytes);
    for (const std::string& name : ListDir(files)) unlink((files + "/" + name).c_str());
    return StartMervock(tree, {"0", "D:\\FILES"}, options, tree.root + "/SCREEN.OUT");
  };
  auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitMervock(start()), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 8; ++round) {
    int pid = start();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() + 1)));
    kill(pid, SIGKILL);
    WaitMervock(pid);
    bool inReceive = HostExists(tree.receive + "/BIG.DAT");
    bool inFiles = HostExists(files + "/BIG.DAT");
    EXPECT_NE(inReceive, inFiles) << "round " << round;
    EXPECT_EQ(ReadHostFile(inReceive ? tree.receive + "/BIG.DAT" : files + "/BIG.DAT"), bytes) << round;
    EXPECT_EQ(ListDir(files), inFiles ? Names{"BIG.DAT"} : Names{}) << round;
    EXPECT_EQ(ListDir(tree.receive), inReceive ? (Names{"BIG.DAT", "TEST"}) : Names{"TEST"}) << round;
    EXPECT_TRUE(ListDir(tree.hold).empty()) << round;
  }
}
