/*
 * Checks how uploads are moved and deleted and how a directory is emptied, on real files in the
 * scratch drive C:. Every test gets its own receive directory, which is made current, and its own
 * hold directory; both are held open and handed to the functions together with their DOS paths.
 * Failures arrive as a thrown RunError, whose code the tests compare. Two tests swap the hold
 * directory for one on a tmpfs, where a move has to copy the bytes instead of renaming the file.
 */
#include "checker/file_operations.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "checker/run_error.h"
#include "platform/dos/dos_path.h"
#include "tests/checker/drive_c.h"
#include "tests/support/scratch_dir.h"

namespace {

// A receive directory (current) and a destination directory of its own.
class MoveFileTest : public ::testing::Test {
 protected:
  // The counter gives each test a new pair, MOVE1, MOVE2 and so on, so files left by one test are
  // not seen by the next. The directories must exist before they are held, and the receive
  // directory must be held before it is entered.
  void SetUp() override {
    static int count = 0;
    std::string id = "MOVE" + std::to_string(++count);
    receive = "C:\\" + id + "\\RECV";
    hold = "C:\\" + id + "\\HOLD";
    MakeDirs(HostOf(receive));
    MakeDirs(HostOf(hold));
    ASSERT_EQ(dos::HoldDirectory(receive, receiveDir), 0);
    ASSERT_EQ(dos::HoldDirectory(hold, holdDir), 0);
    ASSERT_EQ(dos::EnterDirectory(receiveDir), 0);
  }
  void TearDown() override {
    dos::ReleaseDirectory(receiveDir);
    dos::ReleaseDirectory(holdDir);
  }
  // Builds both RunDir values at the call, so a test that has changed hold or holdDir moves into
  // the new place.
  void Move(const std::string& source, const std::string& hostName) {
    MoveFile(RunDir{receiveDir, receive}, source, hostName, RunDir{holdDir, hold}, rules);
  }
  void Move(const std::string& name) { Move(name, name); }
  // Gives the RunError's code, or 0 when the move succeeds. Any other exception passes through and
  // fails the test.
  int FailureOf(const std::string& name) {
    try {
      Move(name);
    } catch (const RunError& error) {
      return error.code;
    }
    return 0;
  }
  // The hold directory on another file system (a tmpfs), when there is one.
  bool HoldOnAnotherFileSystem() {
    memory.emplace("/dev/shm");
    if (!memory->made()) return false;
    struct stat a {}, b {};
    // A tmpfs path alone proves nothing; the device numbers must differ, or the move could still
    // be a rename. On false, hold and holdDir are as SetUp left them, and a test may go on with
    // them.
    if (stat(memory->path().c_str(), &a) != 0 || stat(HostOf(receive).c_str(), &b) != 0 || a.st_dev == b.st_dev) {
      return false;
    }
    // From here on hold is a host path and no longer a DOS path, which HoldHost tells by the
    // leading slash.
    hold = memory->path();
    return dos::HoldDirectory(hold, holdDir) == 0;
  }
  std::string HoldHost() const { return hold[0] == '/' ? hold : HostOf(hold); }
  std::optional<ScratchDir> memory;
  std::string receive, hold;
  dos::HeldDir receiveDir, holdDir;
  dos::MoveRules rules{true, {}, {}};
};

}  // namespace

TEST_F(MoveFileTest, CopiesEveryBlockSizeExactlyAndDeletesTheSource) {
  bool across = HoldOnAnotherFileSystem();
  // An empty file, one byte below, at and above 20000, and 65432, which is three times 20000 and a
  // rest of 5432.
  for (std::size_t size : {std::size_t{0}, std::size_t{19999}, std::size_t{20000}, std::size_t{20001},
                           std::size_t{65432}}) {
    // The second argument comes to 0, 5, 6, 7 and 3 for the five sizes, so no two rounds ask for
    // the same pattern.
    std::string bytes = PatternBytes(size, static_cast<char>(size % 13));
    WriteHostFile(HostOf(receive) + "/F.BIN", bytes);
    // An uncommon mode, so that finding it at the destination shows it was carried over and not
    // just set by default.
    chmod((HostOf(receive) + "/F.BIN").c_str(), 0604);
    // From the second round on, F.BIN already stands in the hold directory and has to be replaced,
    // so each round starts with an empty keep list.
    rules.keep.clear();
    Move("F.BIN");
    EXPECT_EQ(ReadHostFile(HoldHost() + "/F.BIN"), bytes) << size << (across ? " across" : "");
    EXPECT_FALSE(HostExists(HostOf(receive) + "/F.BIN")) << size;
    struct stat info {};
    ASSERT_EQ(stat((HoldHost() + "/F.BIN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604U);
  }
  // Five moves leave one entry: no temporary file stays behind.
  EXPECT_EQ(ListDir(HoldHost()), std::vector<std::string>{"F.BIN"});
  // Only the tmpfs directory may be removed this way; otherwise hold is a DOS path, which the host
  // would take for a relative name.
  if (across) std::filesystem::remove_all(hold);
}

// The old file is longer than the new one, 50000 bytes against 5, so a destination written over
// without being cut would show its old tail.
TEST_F(MoveFileTest, ReplacesAnExistingDestinationAndItsCaseTwin) {
  WriteHostFile(HoldHost() + "/files.zip", PatternBytes(50000, 'x'));
  WriteHostFile(HostOf(receive) + "/Files.Zip", "short");
  Move("FILES.ZIP", "Files.Zip");
  EXPECT_EQ(ListDir(HoldHost()), std::vector<std::string>{"Files.Zip"});
  EXPECT_EQ(ReadHostFile(HoldHost() + "/Files.Zip"), "short");
}

TEST_F(MoveFileTest, KeepsTheCallersHostName) {
  WriteHostFile(HostOf(receive) + "/my long upload name.tar.gz", "data");
  dos::HostPath found = dos::ResolveExisting("my long upload name.tar.gz");
  ASSERT_EQ(found.error, 0);
  // The source is named by the last part of the path that the lookup found, while the host name
  // passed beside it is the one the destination must bear.
  std::string dosName = found.path.substr(found.path.find_last_of('/') + 1);
  Move(dosName, "my long upload name.tar.gz");
  EXPECT_EQ(ListDir(HoldHost()), std::vector<std::string>{"my long upload name.tar.gz"});
}

// Three failures in a row on one fixture: a missing source gives 2, a missing destination
// directory 3, a read-only destination file 5. KEEP.TXT must outlast them all.
TEST_F(MoveFileTest, FailuresKeepTheSourceAndLeaveNothingBehind) {
  WriteHostFile(HostOf(receive) + "/KEEP.TXT", "keep");
  EXPECT_EQ(FailureOf("GONE.TXT"), 2);
  // The result is ignored because this is meant to fail; the move is what has to report the
  // missing directory.
  dos::HoldDirectory(hold + "\\NODIR", holdDir);
  EXPECT_EQ(FailureOf("KEEP.TXT"), 3);
  // Holds the real directory again, or the next failure would still be 3 and the read-only file
  // would not be reached.
  dos::HoldDirectory(hold, holdDir);
  WriteHostFile(HoldHost() + "/KEEP.TXT", "old");
  MakeReadOnly(HoldHost() + "/KEEP.TXT");
  EXPECT_EQ(FailureOf("KEEP.TXT"), 5);
  EXPECT_EQ(ReadHostFile(HoldHost() + "/KEEP.TXT"), "old");
  EXPECT_EQ(ListDir(HoldHost()), std::vector<std::string>{"KEEP.TXT"});
  EXPECT_EQ(ReadHostFile(HostOf(receive) + "/KEEP.TXT"), "keep");
}

// An upload moved by the look its check began with: a source gone since
// then fails as a fresh look would have, with the same words.
TEST_F(MoveFileTest, ASourceGoneSinceItsLookIsMissingAsAFreshLookFindsIt) {
  WriteHostFile(HostOf(receive) + "/LATE.TXT", "late");
  // The look has to be taken while the file is there; it is passed to MoveFile directly, as the
  // Move helpers take none.
  dos::EntryInfo look = dos::InfoOfEntry(receiveDir, "LATE.TXT");
  std::filesystem::remove(HostOf(receive) + "/LATE.TXT");
  std::string what;
  try {
    MoveFile(RunDir{receiveDir, receive}, "LATE.TXT", "LATE.TXT", RunDir{holdDir, hold}, rules, &look);
  } catch (const RunError& error) {
    what = std::to_string(error.code) + " " + error.what;
  }
  EXPECT_EQ(what, "2 cannot open LATE.TXT");
  EXPECT_TRUE(ListDir(HoldHost()).empty());
}

// The empty hold directory shows that the refusal comes without a copy left behind, not only that
// the source stays.
TEST_F(MoveFileTest, ReadOnlySourceIsRefused) {
  WriteHostFile(HostOf(receive) + "/RO.TXT", "ro");
  MakeReadOnly(HostOf(receive) + "/RO.TXT");
  EXPECT_EQ(FailureOf("RO.TXT"), 5);
  EXPECT_TRUE(ListDir(HoldHost()).empty());
  EXPECT_TRUE(HostExists(HostOf(receive) + "/RO.TXT"));
}

TEST_F(MoveFileTest, DiskFullIsErrorHundredAndOneWithNothingPartial) {
  // Within one file system a move can be a rename, which writes no data and would not meet the
  // size limit.
  if (!HoldOnAnotherFileSystem()) GTEST_SKIP() << "no second file system to copy to";
  std::string bytes = PatternBytes(100000, 'd');
  WriteHostFile(HostOf(receive) + "/BIG.BIN", bytes);
  // The limit holds for a whole process and, once the hard limit is lowered, an ordinary user
  // cannot raise it again, so a child takes it.
  pid_t child = fork();
  if (child == 0) {
    // By default this signal would kill the child at the limit; ignored, it lets the write fail
    // with an error that the move can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Carries the error code to the parent as exit status. Ending through _exit skips the static
    // destructors, among them the one that removes the scratch drive the parent still needs.
    _exit(FailureOf("BIG.BIN"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_TRUE(ListDir(hold).empty());
  EXPECT_EQ(ReadHostFile(HostOf(receive) + "/BIG.BIN"), bytes);
  std::filesystem::remove_all(hold);
}

// BAD.TXT differs only in its extension, so a delete that matched on the base name would take it
// too.
TEST_F(MoveFileTest, DeletingAnUploadTakesOnlyThatEntryAndStaysInTheReceiveDir) {
  std::string receiveHost = HostOf(receive);
  WriteHostFile(receiveHost + "/BAD.BAT", "x");
  WriteHostFile(receiveHost + "/BAD.TXT", "x");
  DeleteUpload(RunDir{receiveDir, receive}, "BAD.BAT", "BAD.BAT");
  EXPECT_FALSE(HostExists(receiveHost + "/BAD.BAT"));
  EXPECT_TRUE(HostExists(receiveHost + "/BAD.TXT"));
  EXPECT_EQ(dos::CurrentDirectory(), receive);
  DeleteUpload(RunDir{receiveDir, receive}, "NONE.TXT", "NONE.TXT");  // gone already: nothing to do
  EXPECT_TRUE(HostExists(receiveHost + "/BAD.TXT"));
}

TEST_F(MoveFileTest, EmptyingRemovesSubdirectoriesAndLinksButNotWhatLinksPointTo) {
  std::string outside = HostOf(receive) + "/../OUTSIDE";
  MakeDirs(outside);
  WriteHostFile(outside + "/PRECIOUS.TXT", "p");
  MakeDirs(HoldHost() + "/SUB/DEEP");
  WriteHostFile(HoldHost() + "/SUB/DEEP/X.TXT", "x");
  WriteHostFile(HoldHost() + "/.hidden", "h");
  // A read-only file stops a move with error 5, but emptying has to remove it all the same.
  WriteHostFile(HoldHost() + "/RO.TXT", "r");
  MakeReadOnly(HoldHost() + "/RO.TXT");
  // The link leads to a directory with a file in it: descending through the link instead of
  // removing it would delete PRECIOUS.TXT.
  ASSERT_EQ(symlink(outside.c_str(), (HoldHost() + "/LINK").c_str()), 0);
  EmptyDirectory(RunDir{holdDir, hold});
  EXPECT_TRUE(ListDir(HoldHost()).empty());
  EXPECT_EQ(ReadHostFile(outside + "/PRECIOUS.TXT"), "p");
  EXPECT_EQ(dos::CurrentDirectory(), receive);
}

TEST_F(MoveFileTest, EmptyingAMissingDirectoryIsErrorThree) {
  try {
    dos::HeldDir missing;
    // Fails without a check here; EmptyDirectory must turn the directory that could not be held
    // into error 3.
    dos::HoldDirectory(receive + "\\NOPE", missing);
    EmptyDirectory(RunDir{missing, receive + "\\NOPE"});
    // Reached only when nothing was thrown. FAIL returns from the test and throws no RunError, so
    // the handler below cannot hide it.
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 3);
  }
}
