/*
 * Checks how received files get from one held directory into another: by rename on one file
 * system, by copying or remaking the entry across two, and under which name they arrive. MoveRules
 * say what may be replaced, and Placed brings back the name and identity the entry was given,
 * which a later move can list as something to keep. A copy runs in a fixed order: make the
 * temporary, write it, place it under its name, discard it if placing fails, and close the file
 * last. Results are checked against the exact set of host names, so a stray temporary or a lost
 * file shows.
 */
#include "platform/dos/dos_move.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <set>

#include "tests/support/drive_map_fixture.h"

namespace {

using Names = std::set<std::string>;

// C:\RECV and C:\HOLD held open, and on request a directory on another
// file system (a tmpfs) held as the destination.
class MoveEntryTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/recv");
    MakeDir("c/hold");
    // The host directories must exist by now, since a missing one cannot be held.
    ASSERT_EQ(dos::HoldDirectory("C:\\RECV", recv), 0);
    ASSERT_EQ(dos::HoldDirectory("C:\\HOLD", hold), 0);
  }
  void TearDown() override {
    dos::ReleaseDirectory(recv);
    dos::ReleaseDirectory(hold);
    // Released in every test, though few of them hold it, so releasing a HeldDir that was never
    // filled must do nothing. The base then removes the tree.
    dos::ReleaseDirectory(other);
    DosTree::TearDown();
  }

  // False when no second file system is at hand.
  bool HoldOnAnotherFileSystem() {
    otherDir.emplace("/dev/shm");
    if (!otherDir->made()) return false;
    otherPath = otherDir->path();
    struct stat a {}, b {};
    // Equal device numbers mean one file system after all; a rename would work there and the tests
    // across file systems would prove nothing.
    if (stat(otherPath.c_str(), &a) != 0 || stat(Host("c").c_str(), &b) != 0 || a.st_dev == b.st_dev) return false;
    // Here HoldDirectory is given a host path instead of one with a drive letter.
    return dos::HoldDirectory(otherPath, other) == 0;
  }

  // Exact host names, those with a leading dot included, so leftover temporaries appear in the
  // comparisons.
  Names NamesIn(const std::string& hostDir) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(hostDir)) names.insert(entry.path().filename());
    return names;
  }

  int Move(const std::string& name, const dos::MoveRules& rules, dos::Placed& placed) {
    return dos::RenameEntry(recv, name, dos::InfoOfEntry(recv, name), hold, rules, placed);
  }

  // Copies a file of the receive directory into `to` as the checker does.
  int Copy(const std::string& name, const dos::HeldDir& to, const dos::MoveRules& rules, dos::Placed& placed) {
    std::string bytes = HostContent("c/recv/" + name);
    // Taken before the temporary is made; the same set afterwards shows that the unfinished copy
    // has no visible name.
    Names before = NamesIn(to.hostPath);
    dos::DosFile file;
    dos::TempFile temp;
    if (int error = dos::CreateTempFileIn(to, file, temp); error != 0) return error;
    EXPECT_TRUE(temp.name.empty()) << "a named temporary where an anonymous one can be made";
    EXPECT_EQ(NamesIn(to.hostPath), before) << "a name is visible while the copy runs";
    std::size_t written = 0;
    EXPECT_EQ(dos::WriteBlock(file, bytes.data(), bytes.size(), written), 0);
    int error = dos::PlaceCopy(file, temp, 0640, to, name, rules, placed);
    // A copy that found no place is thrown away while its file is still open, because the call
    // takes the file as well as the temporary's name.
    if (error != 0) dos::DiscardTempFile(file, temp, to);
    dos::CloseFile(file);
    return error;
  }

  mode_t ModeOf(const std::string& hostPath) {
    // lstat, so that a link is reported as a link and not as its target.
    struct stat info {};
    EXPECT_EQ(lstat(hostPath.c_str(), &info), 0) << hostPath;
    return info.st_mode;
  }

  dos::HeldDir recv, hold, other;
  std::optional<ScratchDir> otherDir;
  std::string otherPath;
  // The first value allows replacing; the two empty lists hold the identities and names that stay
  // even then.
  dos::MoveRules replaceEarlier{true, {}, {}};
  dos::MoveRules replaceNothing{false, {}, {}};
};

}  // namespace

// A rename: the same inode arrives, with its mode but no set-ID bits.
TEST_F(MoveEntryTest, OnOneFileSystemTheEntryItselfMovesWithItsMode) {
  MakeFile("c/recv/Secret.Txt", "mine");
  chmod(Host("c/recv/Secret.Txt").c_str(), 04700);
  struct stat before {};
  ASSERT_EQ(stat(Host("c/recv/Secret.Txt").c_str(), &before), 0);
  dos::Placed placed;
  ASSERT_EQ(Move("Secret.Txt", replaceEarlier, placed), 0);
  EXPECT_EQ(placed.name, "Secret.Txt");
  // The identity was taken before the move, so equality shows that the entry itself was renamed
  // and not copied.
  EXPECT_EQ(placed.id, dos::IdOf(before));
  // The mask keeps the set-ID bits in view: 04700 must arrive as 0700.
  EXPECT_EQ(ModeOf(Host("c/hold/Secret.Txt")) & 07777, 0700U);
  EXPECT_EQ(NamesIn(Host("c/recv")), Names{});
  EXPECT_EQ(HostContent("c/hold/Secret.Txt"), "mine");
}

TEST_F(MoveEntryTest, FreeNamesKeepTheNameRecognisable) {
  struct Case {
    // The number goes before the first dot that does not lead the name: "a.tar.gz" becomes
    // "a~1.tar.gz" and ".a.b" becomes ".a~3.b". With no such dot, as in ".profile", it goes at the
    // end.
    const char* name;
    unsigned number;
    const char* numbered;
  } cases[] = {{"game.zip", 1, "game~1.zip"}, {"README", 2, "README~2"},  {"a.tar.gz", 1, "a~1.tar.gz"},
               {".profile", 1, ".profile~1"}, {"x.", 12, "x~12."},       {".a.b", 3, ".a~3.b"}};
  for (const Case& c : cases) EXPECT_EQ(dos::NumberedName(c.name, c.number), c.numbered) << c.name;
  // A host name holds at most 255 bytes, so "~1" costs the name its last two: 253 remain.
  EXPECT_EQ(dos::NumberedName(std::string(255, 'n'), 1), std::string(253, 'n') + "~1");
}

// Earlier held files of the name go, case twins included; what this run
// placed, the checker's own files and (without replacing) anything
// existing stay, and the newcomer takes a free name.
TEST_F(MoveEntryTest, ExistingEntriesAreReplacedOnlyWhereTheRulesAllow) {
  MakeFile("c/hold/REPORT.TXT", "old upper");
  MakeFile("c/hold/report.txt", "old lower");
  MakeFile("c/recv/Report.Txt", "new");
  dos::Placed placed;
  ASSERT_EQ(Move("Report.Txt", replaceEarlier, placed), 0);
  // Both case twins are gone, and the one file left has the newcomer's spelling.
  EXPECT_EQ(NamesIn(Host("c/hold")), Names{"Report.Txt"});

  dos::MoveRules kept = replaceEarlier;
  // The file just placed is now protected by identity, so REPORT.TXT may not replace Report.Txt
  // although replacing is allowed.
  kept.keep.push_back(placed.id);
  // Protected names match without regard to case: this entry covers mervock.cfg.
  kept.keepNames.push_back("MERVOCK.CFG");
  MakeFile("c/hold/mervock.cfg", "the sysop's");
  MakeFile("c/recv/REPORT.TXT", "same run");
  MakeFile("c/recv/MERVOCK.CFG", "the caller's");
  ASSERT_EQ(Move("REPORT.TXT", kept, placed), 0);
  EXPECT_EQ(placed.name, "REPORT~1.TXT");
  ASSERT_EQ(Move("MERVOCK.CFG", kept, placed), 0);
  EXPECT_EQ(placed.name, "MERVOCK~1.CFG");

  MakeFile("c/recv/report.txt", "third");
  // Report.Txt takes the plain name and REPORT~1.TXT takes number 1, both without regard to case,
  // so the first free number is 2.
  ASSERT_EQ(Move("report.txt", replaceNothing, placed), 0);
  EXPECT_EQ(placed.name, "report~2.txt");
  EXPECT_EQ(NamesIn(Host("c/hold")),
            (Names{"Report.Txt", "REPORT~1.TXT", "report~2.txt", "mervock.cfg", "MERVOCK~1.CFG"}));
  EXPECT_EQ(HostContent("c/hold/Report.Txt"), "new");
  EXPECT_EQ(HostContent("c/hold/mervock.cfg"), "the sysop's");
}

// A replaceable name that may not be replaced is refused and nothing moves.
TEST_F(MoveEntryTest, ReadOnlyDirectoryOrBadDestinationNamesAreRefused) {
  MakeFile("c/hold/KEEP.ZIP", "kept");
  MakeReadOnly("c/hold/KEEP.ZIP");
  MakeDir("c/hold/SUBDIR");
  struct Case {
    std::string name;
    int error;
  };
  // The first two names match a read-only file and a directory in C:\HOLD in all but case; the
  // last two cannot name an entry at all.
  const Case cases[] = {{"keep.zip", 5}, {"subdir", 5}, {"..", 3}, {"", 3}};
  for (const Case& c : cases) {
    dos::MoveRules rules = replaceEarlier;
    dos::MoveTarget target = dos::TargetIn(hold, c.name, rules);
    EXPECT_EQ(target.error, c.error) << c.name;
  }
  MakeFile("c/recv/keep.zip", "new");
  dos::Placed placed;
  EXPECT_EQ(Move("keep.zip", replaceEarlier, placed), 5);
  EXPECT_EQ(HostContent("c/recv/keep.zip"), "new");
  // With replacing off, the read-only file is no obstacle: the newcomer goes beside it under a
  // free name.
  ASSERT_EQ(Move("keep.zip", replaceNothing, placed), 0);
  EXPECT_EQ(placed.name, "keep~1.zip");
  EXPECT_EQ(HostContent("c/hold/KEEP.ZIP"), "kept");
}

// Directories are looked up as directories only: a file of the same name
// beside one never stands for it.
TEST_F(MoveEntryTest, AHeldDirectoryIsNeverAFileOfTheSameName) {
  MakeDir("c/bbs/temp/test");
  MakeFile("c/bbs/temp/TEST", "an upload");
  dos::HeldDir test;
  // The file TEST matches the DOS spelling exactly and the directory only without regard to case,
  // yet the directory must be the one found.
  ASSERT_EQ(dos::HoldDirectory("C:\\BBS\\TEMP\\TEST", test), 0);
  EXPECT_EQ(test.hostPath, Host("c/bbs/temp/test"));
  dos::ReleaseDirectory(test);
  struct Case {
    const char* path;
    int error;
  } cases[] = {{"C:\\NOSUCH", 3}, {"C:\\HOLD\\NOSUCH", 3}, {"C:\\BBS\\TEMP\\TEST\\X", 3}, {"Q:\\HOLD", 15}};
  MakeFile("c/hold/FILE.TXT");
  for (const Case& c : cases) {
    dos::HeldDir dir;
    EXPECT_EQ(dos::HoldDirectory(c.path, dir), c.error) << c.path;
    // A failed hold leaves no descriptor in the HeldDir.
    EXPECT_EQ(dir.fd, -1) << c.path;
  }
}

TEST_F(MoveEntryTest, AcrossFileSystemsTheCopyIsAnonymousUntilNamed) {
  if (!HoldOnAnotherFileSystem()) GTEST_SKIP() << "no second file system";
  MakeFile("c/recv/game.zip", "upload");
  std::filesystem::path existing = std::filesystem::path(otherPath) / "GAME.ZIP";
  std::ofstream(existing) << "the sysop's";
  dos::Placed placed;
  // The rename is refused with 17 and the upload stays where it was, so it can be copied next.
  EXPECT_EQ(dos::RenameEntry(recv, "game.zip", dos::InfoOfEntry(recv, "game.zip"), other, replaceNothing, placed), 17);
  ASSERT_EQ(Copy("game.zip", other, replaceNothing, placed), 0);
  EXPECT_EQ(placed.name, "game~1.zip");
  // The mode is the one handed to PlaceCopy, not that of the received file.
  EXPECT_EQ(ModeOf(otherPath + "/game~1.zip") & 07777, 0640U);
  EXPECT_EQ(NamesIn(otherPath), (Names{"GAME.ZIP", "game~1.zip"}));
}

// Links and special entries are made anew, never read through.
TEST_F(MoveEntryTest, AcrossFileSystemsLinksAndFifosAreMadeAnew) {
  if (!HoldOnAnotherFileSystem()) GTEST_SKIP() << "no second file system";
  ASSERT_EQ(symlink("/etc/passwd", Host("c/recv/PASSWD.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo(Host("c/recv/PIPE").c_str(), 0620), 0);
  // mkfifo's mode is cut by the umask, for example 0620 to 0600 under 022; chmod sets it exactly.
  ASSERT_EQ(chmod(Host("c/recv/PIPE").c_str(), 0620), 0);
  for (const char* name : {"PASSWD.TXT", "PIPE"}) {
    dos::Placed placed;
    ASSERT_EQ(dos::RemakeEntry(recv, name, other, replaceNothing, placed), 0) << name;
  }
  EXPECT_TRUE(S_ISLNK(ModeOf(otherPath + "/PASSWD.TXT")));
  // The link's text is carried over as it stands; the file it names is not copied.
  EXPECT_EQ(std::filesystem::read_symlink(otherPath + "/PASSWD.TXT"), "/etc/passwd");
  EXPECT_TRUE(S_ISFIFO(ModeOf(otherPath + "/PIPE")));
  EXPECT_EQ(ModeOf(otherPath + "/PIPE") & 0777, 0620U);
}

// Where no anonymous file can be made, the named temporary takes the name
// by one rename: replacing an older held file, or beside what must stay.
TEST_F(MoveEntryTest, ANamedTemporaryIsRenamedIntoPlace) {
  MakeFile("c/hold/OLD.ZIP", "older run");
  MakeFile("c/hold/KEEP.ZIP", "kept");
  // One case each for replacing an older file, stepping aside for one that must stay, and taking a
  // name that is free.
  struct Case {
    const char* name;
    bool replace;
    const char* placedName;
  } cases[] = {{"OLD.ZIP", true, "OLD.ZIP"}, {"keep.zip", false, "keep~1.zip"}, {"NEW.ZIP", false, "NEW.ZIP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::DosFile file;
    dos::TempFile temp;
    // Asks for the named kind directly, so this way is tested even where anonymous files can be
    // made.
    ASSERT_EQ(dos::CreateNamedTempFileIn(hold, file, temp), 0);
    EXPECT_TRUE(HostExists("c/hold/" + temp.name));
    std::size_t written = 0;
    ASSERT_EQ(dos::WriteBlock(file, c.name, std::strlen(c.name), written), 0);
    dos::Placed placed;
    ASSERT_EQ(dos::PlaceCopy(file, temp, 0604, hold, c.name, c.replace ? replaceEarlier : replaceNothing, placed), 0);
    dos::CloseFile(file);
    EXPECT_EQ(placed.name, c.placedName);
    // Each file holds its own case's name, so content that landed under another name would show.
    EXPECT_EQ(HostContent("c/hold/" + placed.name), c.name);
    EXPECT_EQ(ModeOf(Host("c/hold/" + placed.name)) & 0777, 0604U);
  }
  EXPECT_EQ(NamesIn(Host("c/hold")), (Names{"OLD.ZIP", "KEEP.ZIP", "keep~1.zip", "NEW.ZIP"}));
  EXPECT_EQ(HostContent("c/hold/KEEP.ZIP"), "kept");
}

// Only the checker's own names of its temporaries are cleaned up, and only
// where no running checker holds them.
TEST_F(MoveEntryTest, StaleTemporariesGoButNotOnesInUseOrLookalikes) {
  dos::DosFile inUse;
  dos::TempFile inUseTemp;
  // This file stays open during the cleanup below, which is what sets it apart from the stale one.
  ASSERT_EQ(dos::CreateNamedTempFileIn(hold, inUse, inUseTemp), 0);
  EXPECT_TRUE(dos::IsTempFileName(inUseTemp.name)) << inUseTemp.name;
  MakeFile("c/hold/.mervo-tmp-abcdef012345", "stale");
  // The stale name has twelve lower-case hex digits after its prefix. These differ by other
  // letters, by upper case, and by a thirteenth digit.
  for (const char* lookalike : {".mervo-tmp-upload", ".mervo-tmp-ABCDEF012345", ".mervo-tmp-abcdef0123456"}) {
    EXPECT_FALSE(dos::IsTempFileName(lookalike)) << lookalike;
    MakeFile(std::string("c/hold/") + lookalike, "caller's");
  }
  dos::RemoveStaleTempFiles(hold);
  EXPECT_EQ(NamesIn(Host("c/hold")), (Names{inUseTemp.name, ".mervo-tmp-upload", ".mervo-tmp-ABCDEF012345",
                                            ".mervo-tmp-abcdef0123456"}));
  dos::DiscardTempFile(inUse, inUseTemp, hold);
  // A caller's upload of exactly that shape takes a free name instead.
  MakeFile("c/recv/.mervo-tmp-abcdef012345", "caller's");
  dos::Placed placed;
  // The name is free in C:\HOLD, but under it the upload would look like a stale temporary and go
  // in a later cleanup. With "~1" added it no longer has that shape.
  ASSERT_EQ(Move(".mervo-tmp-abcdef012345", replaceEarlier, placed), 0);
  EXPECT_EQ(placed.name, ".mervo-tmp-abcdef012345~1");
}
