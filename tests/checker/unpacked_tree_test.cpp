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
#include <map>
#include <sstream>

#include "tests/checker/archive_fixtures.h"
#include "tests/checker/bbs_test.h"
#include "tests/platform/host/ace_bytes.h"

namespace {

using Names = std::vector<std::string>;

class UnpackedTree : public BbsTest {
 protected:
  void Archive(const std::string& script) { ASSERT_TRUE(MakeArchiveByScript(tree, script)) << script; }
  void WorkFile(const std::string& relative, const std::string& bytes) { WriteWorkFile(tree, relative, bytes); }

  // A clean upload after the hostile one, and a second run with another.
  void ExpectNextUploadsCheckedNormally(const RunResult& first, const RunOptions& options) {
    ExpectNextUploadsCheckedNormally(first.log, options);
  }
  void ExpectNextUploadsCheckedNormally(const std::string& firstLog, const RunOptions& options) {
    EXPECT_NE(firstLog.find("NEXT.ZIP passed VIRUS scan."), std::string::npos) << firstLog;
    EXPECT_TRUE(TestDirLeftovers(tree).empty());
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

// A test directory left without some of its owner's rights (by an older
// checker, say) is mended before the next unpack and before it is emptied:
// without the right to read it, before it is held; else through the held
// directory.
class LockedTestDir : public UnpackedTree, public ::testing::WithParamInterface<mode_t> {};

TEST_P(LockedTestDir, IsMendedBeforeItIsUsed) {
  chmod(tree.test.c_str(), GetParam());
  WriteHostFile(tree.receive + "/README", "plain");
  AddNextUpload();
  RunOptions options = AsUser("nobody");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, options);
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "README passed VIRUS scan.")) << run.log;
  struct stat info {};
  ASSERT_EQ(stat(tree.test.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0700, 0700U);
  ExpectNextUploadsCheckedNormally(run, options);
}

INSTANTIATE_TEST_SUITE_P(OwnerRightsMissing, LockedTestDir, ::testing::Values(0000, 0300, 0500, 0600));

// What the checker cannot make readable is never passed unscanned: here a
// file of another user that the engine moves into the test directory (one
// an earlier run left there goes when the run starts).
TEST_F(UnpackedTree, WhatCannotBeReadHoldsTheArchive) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
  MakeZip(tree, "GOOD.ZIP", {{"A.TXT", "a"}});
  AddNextUpload();
  MakeDirs(tree.util + "/STASH");
  std::string foreign = tree.util + "/STASH/FOREIGN.DAT";
  WriteHostFile(foreign, "another user's");
  chmod(foreign.c_str(), 0600);
  ASSERT_EQ(lchown(foreign.c_str(), getpwnam("daemon")->pw_uid, 0), 0);
  WriteScript(tree, "UNZIPX.SH",
              "/usr/bin/unzip -qq -o \"$1\" || exit\nstash=\"$(dirname \"$0\")/STASH/FOREIGN.DAT\"\n"
              "[ ! -e \"$stash\" ] || mv \"$stash\" .\n");
  Configure(tree.config.EngineCmd[0], "C:\\UTIL\\UNZIPX.SH %F");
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
  KillDetachedChildren(3);  // README, and NEXT.ZIP with its tree
  std::string log = ReadHostFile(tree.home + "/FILE.LOG");
  EXPECT_NE(log.find("README passed VIRUS scan."), std::string::npos) << log;
  Configure(tree.config.VirusScanner, "C:\\UTIL\\SCAN.SH");
  ExpectNextUploadsCheckedNormally(log, {});
}

namespace {

// Engines the tests below put in place of the configured ones.
class AuditedTree : public UnpackedTree {
 protected:
  void UseEngine(std::size_t slot, const char* ext, const std::string& command) {
    StoreText(tree.config.EngineExt[slot], ext);
    StoreText(tree.config.EngineCmd[slot], command.c_str());
    tree.config.EngineCount = std::max<std::uint8_t>(tree.config.EngineCount, static_cast<std::uint8_t>(slot + 1));
    WriteConfig(tree);
  }
  void UseDefaultEngines() {
    tree.config.EngineCount = 2;
    UseEngine(0, "ZIP", "/usr/bin/unzip -qq -o %F");
    UseEngine(1, "TAR", "/usr/bin/unar -q -f -D %F");
  }
  // With the usual engines back, an ordinary upload passes, here and in
  // the next run.
  void ExpectOrdinaryUploadsCheckedAfterwards() {
    UseDefaultEngines();
    AddNextUpload();
    RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    ExpectNextUploadsCheckedNormally(run, {});
  }
  void ExpectHeld(const RunResult& run, const std::string& name, int status, const std::string& screen) {
    EXPECT_TRUE(LogHas(run, "Error in " + name + "!  ERROR: " + std::to_string(status))) << name << "\n" << run.log;
    EXPECT_NE(run.screen.find(screen), std::string::npos) << screen << "\n" << run.screen;
    EXPECT_TRUE(HostExists(tree.hold + "/" + name)) << name;
  }
  static std::string Path(const std::string& part, int depth, const std::string& file) {
    std::string path;
    for (int i = 1; i <= depth; ++i) path += part + std::to_string(i) + "/";
    return path + file;
  }
};

}  // namespace

// clamscan and clamd stop 15 directories down and pass what lies deeper.
// The tree may go MERVO_MAX_DEPTH (12) directories deep, whether the
// listing saw the path (a ZIP, an ARJ) or only the engine made it (an
// ACE of a shallow member, whose engine here unpacks a deep tree).
TEST_F(AuditedTree, AFileDeeperThanMaxDepthHoldsTheArchive) {
  UseEngine(2, "ARJ", "/usr/bin/arj x -y %F");
  WriteScript(tree, "DEEP.SH", "mkdir -p " + Path("Z", 13, "") + " && echo x > " + Path("Z", 13, "README.TXT") + "\n");
  UseEngine(3, "ACE", "C:\\UTIL\\DEEP.SH %F");
  WriteHostFile(tree.receive + "/DEEP.ACE", host_test::AceBytes({{"README.TXT", "x\n"}}));
  WorkFile("zip/" + Path("D", 15, "GAME.COM"), EicarBytes());
  WorkFile("arj/" + Path("A", 13, "GAME.COM"), EicarBytes());
  WorkFile("edge/" + Path("E", 12, "README.TXT"), "as deep as allowed");
  Archive("(cd zip && zip -qr \"$R/DEEP.ZIP\" .) && (cd arj && arj a -r \"$R/DEEP.ARJ\" '*' >/dev/null) &&"
          "(cd edge && zip -qr \"$R/EDGE.ZIP\" .)");
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "Error in DEEP.ZIP!  ERROR: 609")) << run.log;
  ExpectHeld(run, "DEEP.ARJ", 609,
             "Archive refused, a path deeper than MERVO_MAX_DEPTH allows: " + Path("A", 13, "GAME.COM"));
  ExpectHeld(run, "DEEP.ACE", 609,
             "Archive held, unpacked deeper than MERVO_MAX_DEPTH allows: " + Path("Z", 13, "README.TXT"));
  EXPECT_TRUE(LogHas(run, "EDGE.ZIP passed VIRUS scan.")) << run.log;

  WriteHostFile(tree.receive + "/EDGE.ZIP", ReadHostFile(tree.files + "/EDGE.ZIP"));
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_MAX_DEPTH", "11"));
  EXPECT_TRUE(LogHas(run, "Error in EDGE.ZIP!  ERROR: 609")) << run.log;
  ExpectOrdinaryUploadsCheckedAfterwards();
}

// An engine that exits 0 but leaves out what the listing names (one that
// only tests, one that unpacks elsewhere, one that does nothing, one that
// picks a member) or, for content of no known format, unpacks nothing at
// all: the scanner would look at what is not there, so the archive is held,
// and never passed.
TEST_F(AuditedTree, AnEngineThatUnpacksLessThanListedHoldsTheArchive) {
  WriteScript(tree, "TRUE.SH", "exit 0\n");
  WriteScript(tree, "PICK.SH", "exec /usr/bin/unzip -qq -o \"$1\" README.TXT\n");
  MakeDirs(tree.root + "/ELSE");
  UseEngine(0, "ZIP", "/usr/bin/7z t -bso0 -bsp0 %F");
  UseEngine(1, "TAR", "/usr/bin/unar -q -f -D -o C:\\ELSE %F");
  UseEngine(2, "ACE", "C:\\UTIL\\TRUE.SH %F");
  UseEngine(3, "LZH", "/usr/bin/lha xq %F");  // exits 0 on what is no archive at all
  WriteHostFile(tree.receive + "/JUNK.LZH", "no archive at all");
  std::map<std::string, std::string> sick = {{"GAME.COM", EicarBytes()}, {"README.TXT", "fine"}};
  MakeZip(tree, "TESTED.ZIP", sick);
  MakeTar(tree, "ELSE.TAR", sick);
  WriteHostFile(tree.receive + "/NOTHING.ACE", host_test::AceBytes({{"GAME.COM", EicarBytes()}}));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  ExpectHeld(run, "TESTED.ZIP", 611, "Archive held, not fully unpacked: GAME.COM is missing");
  ExpectHeld(run, "ELSE.TAR", 611, "Archive held, not fully unpacked: GAME.COM is missing");
  ExpectHeld(run, "NOTHING.ACE", 611, "Archive held, not fully unpacked: GAME.COM is missing");
  ExpectHeld(run, "JUNK.LZH", 611, "Archive held, nothing was unpacked");
  EXPECT_NE(run.caller.find("UnZIPing TESTED.ZIP, please wait... \r\n     Error in ZIP file! \a\r\n"),
            std::string::npos) << run.caller;

  // An archive that holds no file misses none, whatever its engine does.
  UseEngine(0, "ZIP", "C:\\UTIL\\PICK.SH %F");
  MakeZip(tree, "PICKED.ZIP", sick);
  Archive("mkdir EMPTY && tar -cf \"$R/EMPTY.TAR\" EMPTY");
  run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  ExpectHeld(run, "PICKED.ZIP", 611, "Archive held, not fully unpacked: GAME.COM is missing");
  EXPECT_TRUE(LogHas(run, "EMPTY.TAR passed VIRUS scan.")) << run.log << run.screen;
  EXPECT_EQ(ListDir(tree.files), Names{"EMPTY.TAR"});
  ExpectOrdinaryUploadsCheckedAfterwards();
}

// Bytes the engine never unpacks: EICAR in front of a ZIP, in a TAR with a
// ZIP behind it that holds a harmless member of the same name and size, or
// in a stored entry the central directory leaves out.
// The archive's own file is scanned first, under the one waiting line, and
// its failure skips the scan of the tree.
TEST_F(AuditedTree, TheArchivesOwnFileIsScannedBeforeItsTree) {
  WriteScript(tree, "RECORD.SH", "for a; do last=\"$a\"; done\necho \"$last\" >> \"$(dirname \"$0\")/RECORD\"\n"
                                 "exec \"$(dirname \"$0\")/SCAN.SH\" \"$@\"\n");
  Configure(tree.config.VirusScanner, "C:\\UTIL\\RECORD.SH");
  WorkFile("EICAR.TXT", EicarBytes());
  WorkFile("zip/README.TXT", std::string(EicarBytes().size(), 'x'));
  WorkFile("tar/README.TXT", EicarBytes());
  Archive("(cd zip && zip -q \"../inner.zip\" README.TXT) && cat EICAR.TXT inner.zip > \"$R/FRONT.ZIP\" &&"
          "(cd tar && tar -cf ../front.tar README.TXT) && cat front.tar inner.zip > \"$R/BEHIND.ZIP\" &&"
          "zip -qA \"$R/FRONT.ZIP\" && zip -qA \"$R/BEHIND.ZIP\" && cp inner.zip \"$R/CLEAN.ZIP\"");
  RawZipMember unlisted{"GAME.COM", EicarBytes()};
  unlisted.inCentral = false;
  WriteHostFile(tree.receive + "/UNLISTED.ZIP", RawZipBytes({unlisted, {"README.TXT", "fine"}}));
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_TRUE(LogHas(run, "FRONT.ZIP FAILED virus scan!   ERROR: 1")) << run.log;
  // The TAR with a ZIP behind it is two archives in one, held before unar
  // runs: the scan of its own file would see only the TAR.
  EXPECT_TRUE(LogHas(run, "Error in BEHIND.ZIP!  ERROR: 611")) << run.log;
  // Held by its own file's scan, or as doubtful where the listing compares
  // the local headers with the central directory.
  EXPECT_TRUE(LogHas(run, "UNLISTED.ZIP FAILED virus scan!   ERROR: 1") ||
              LogHas(run, "Error in UNLISTED.ZIP!  ERROR: 606"))
      << run.log;
  EXPECT_TRUE(LogHas(run, "CLEAN.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_EQ(ListDir(tree.hold), (Names{"BEHIND.ZIP", "FRONT.ZIP", "UNLISTED.ZIP"}));
  std::string records = ReadHostFile(tree.util + "/RECORD");
  EXPECT_NE(records.find(tree.receive + "/CLEAN.ZIP\n" + tree.test + "\n"), std::string::npos) << records;
  EXPECT_NE(records.find(tree.receive + "/FRONT.ZIP\n"), std::string::npos) << records;
  EXPECT_EQ(records.find(tree.receive + "/FRONT.ZIP\n" + tree.test), std::string::npos) << records;
  for (const std::string name : {"FRONT.ZIP", "CLEAN.ZIP"}) {
    std::size_t from = run.caller.find("UnZIPing " + name), to = run.caller.find("UnZIPing ", from + 1);
    std::string seen = run.caller.substr(from, to == std::string::npos ? to : to - from);
    std::size_t waits = 0;
    for (std::size_t at = 0; (at = seen.find("Scanning files for virus", at)) != std::string::npos; ++at) ++waits;
    EXPECT_EQ(waits, 1U) << seen;
  }
  EXPECT_NE(run.caller.find("    Scanning files for virus, please wait...OK\r\n"), std::string::npos) << run.caller;
  Configure(tree.config.VirusScanner, "C:\\UTIL\\SCAN.SH");
  ExpectOrdinaryUploadsCheckedAfterwards();
}

// Whatever the listing said, the tree an engine leaves may hold no link of
// either kind, device, FIFO or socket: the scanner skips them, or would
// read through them what is not the caller's.
TEST_F(AuditedTree, LinksAndSpecialFilesAnEngineLeavesHoldTheArchive) {
  WriteScript(tree, "ODD.SH",
              "/usr/bin/unzip -qq -o \"$1\" || exit\n"
              "case \"$1\" in\n"
              "*SYM.ZIP) mkdir SUB && ln -s /etc/passwd SUB/PASSWD.TXT ;;\n"
              "*HARD.ZIP) ln README.TXT COPY.TXT ;;\n"
              "*FIFO.ZIP) mkfifo PIPE ;;\n"
              "esac\n");
  UseEngine(0, "ZIP", "C:\\UTIL\\ODD.SH %F");
  for (const char* name : {"SYM.ZIP", "HARD.ZIP", "FIFO.ZIP", "PLAIN.ZIP"}) {
    MakeZip(tree, name, {{"README.TXT", "fine"}});
  }
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"});
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  ExpectHeld(run, "SYM.ZIP", 601, "Archive held, the engine unpacked a link: SUB/PASSWD.TXT");
  ExpectHeld(run, "HARD.ZIP", 601, "Archive held, the engine unpacked a link: ");
  ExpectHeld(run, "FIFO.ZIP", 602, "Archive held, the engine unpacked a device, FIFO or socket: PIPE");
  EXPECT_TRUE(LogHas(run, "PLAIN.ZIP passed VIRUS scan.")) << run.log;
  EXPECT_TRUE(TestDirLeftovers(tree).empty());
  ExpectOrdinaryUploadsCheckedAfterwards();
}

// The test directory's marker is the checker's own: it is no unpacked
// content and no entry against MERVO_MAX_ENTRIES. The engines here put it
// in place as they start, whether or not the run keeps one there itself.
TEST_F(AuditedTree, TheTestDirectorysMarkerIsNeverCounted) {
  WriteScript(tree, "MARK.SH", "[ -e .mervock-test ] || : > .mervock-test\nexec \"$@\"\n");
  UseEngine(0, "ZIP", "C:\\UTIL\\MARK.SH /usr/bin/unzip -qq -o %F");
  UseEngine(2, "ACE", "C:\\UTIL\\MARK.SH /bin/true %F");
  WriteHostFile(tree.receive + "/NOTHING.ACE", "no archive at all");
  MakeZip(tree, "FULL.ZIP", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}});
  RunResult run = RunMervock(tree, {"1", "C:\\BBS\\FILES"}, WithEnv("MERVO_MAX_ENTRIES", "3"));
  ExpectHeld(run, "NOTHING.ACE", 611, "Archive held, nothing was unpacked");
  EXPECT_TRUE(LogHas(run, "FULL.ZIP passed VIRUS scan.")) << run.log << run.screen;
  ExpectOrdinaryUploadsCheckedAfterwards();
}
