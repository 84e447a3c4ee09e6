// Saving MERVOCK.CFG: the file is replaced whole, never seen half-written,
// keeps its permissions, follows a shared symbolic link, and a failed save
// leaves the old file as it was and names the DOS error.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "config/config_defaults.h"
#include "config/config_file.h"
#include "platform/dos/atomic_replace.h"
#include "platform/dos/dos_error.h"
#include "tests/config/config_dir.h"

namespace {

namespace fs = std::filesystem;
using AtomicSave = ConfigDir;

// Saves records with SaveConfig in a scratch directory that the fixture makes current, then checks
// the bytes, mode, links and number of entries left there. Two tests race a reader against a
// writer, in a thread and in a forked process; another forks so that a file-size limit binds the
// child alone. Filled gives records made almost wholly of one byte value, so a file mixed from two
// saves equals neither record. EntriesIn exposes a leftover temporary, since it also counts names
// that begin with a dot.
ConfigRecord Filled(std::uint8_t value) {
  ConfigRecord record;
  std::memset(&record, value, sizeof record);
  record.Reserved = 0;  // as every save writes it
  // The fill value would be a count of 65 for 0x41, far past the 20 and 10 entries the two tables
  // hold.
  record.RejectCount = 1;
  record.EngineCount = 1;
  // An extension has room for three characters after its length byte, so a length of 0x41 would
  // run past it. The longer texts have room for 255 and can keep the fill value as their length.
  for (auto& e : record.RejectExt) e.length = 3;
  for (auto& e : record.EngineExt) e.length = 3;
  return record;
}

std::size_t EntriesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(AtomicSave, AReaderNeverSeesAPartialOrMixedRecord) {
  const ConfigRecord a = Filled(0x41), b = Filled(0x42);
  // The first save comes before the reader starts, so even the first read finds a whole file.
  ASSERT_EQ(SaveConfig(a), 0);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!done.load()) {
      ConfigRecord seen;
      ConfigLoad load = ReadConfigOverZeros(seen);
      ++reads;
      // Opening, error, byte count and contents must all be right; a short read or bytes from both
      // records count as bad.
      bool whole = load.opened && load.error == 0 && load.bytesRead == kConfigSize &&
                   (std::memcmp(&seen, &a, sizeof seen) == 0 || std::memcmp(&seen, &b, sizeof seen) == 0);
      if (!whole) ++bad;
    }
  });
  // Even rounds write b and odd ones a, so each save changes the contents and the last, round 399,
  // leaves a.
  for (int i = 0; i < 400; ++i) ASSERT_EQ(SaveConfig(i % 2 ? a : b), 0);
  // Let the reader see the last record at least once before it stops.
  int before = reads.load();
  while (reads.load() < before + 2) std::this_thread::yield();
  done = true;
  // The reader raises reads before it raises bad, so only after the join is the count of bad reads
  // final.
  reader.join();
  EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(EntriesIn(dir_), 1u);  // no temporary file left behind
}

TEST_F(AtomicSave, AReaderProcessNeverSeesAPartialRecord) {
  const ConfigRecord a = Filled(0x61), b = Filled(0x62);
  ASSERT_EQ(SaveConfig(a), 0);
  // The child inherits the current directory, so both processes mean the same MERVOCK.CFG.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    for (int i = 0; i < 300; ++i)
      if (SaveConfig(i % 2 ? a : b) != 0) _exit(1);
    // _exit ends the child at once, without returning to the test runner or running its exit
    // handlers.
    _exit(0);
  }
  int bad = 0, reads = 0, status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs, so reading goes on until the writer
  // ends and its status is collected.
  while (waitpid(writer, &status, WNOHANG) == 0) {
    std::string bytes = ReadBytes("MERVOCK.CFG");
    ++reads;
    if (bytes != Bytes(a) && bytes != Bytes(b)) ++bad;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
}

TEST_F(AtomicSave, TheReplacedFileKeepsItsPermissions) {
  WriteBytes("MERVOCK.CFG", "old");
  // 0640 differs from the 0644 a new file gets under umask 022, so a replacement made with fresh
  // permissions would show.
  fs::permissions("MERVOCK.CFG", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(SaveConfig(DefaultConfigRecord()), 0);
  EXPECT_EQ(fs::status("MERVOCK.CFG").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
}

TEST_F(AtomicSave, ANewFileGetsTheUsualModeLessTheUmask) {
  mode_t previous = umask(022);
  int error = SaveConfig(DefaultConfigRecord());
  // The umask belongs to the whole process, so it is put back before the assertion, which leaves
  // the test when it fails.
  umask(previous);
  ASSERT_EQ(error, 0);
  struct stat info {};
  ASSERT_EQ(stat("MERVOCK.CFG", &info), 0);
  // The mask drops the file-type bits; 0666 less 022 gives 0644.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(AtomicSave, ASymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directory("shared");
  WriteBytes("shared/MERVOCK.CFG", "old");
  // A relative target is resolved from the directory that holds the link.
  fs::create_symlink("shared/MERVOCK.CFG", "MERVOCK.CFG");  // relative, as nodes share it
  ASSERT_EQ(SaveConfig(DefaultConfigRecord()), 0);
  EXPECT_TRUE(fs::is_symlink("MERVOCK.CFG"));
  EXPECT_EQ(ReadBytes("shared/MERVOCK.CFG"), Bytes(DefaultConfigRecord()));
  EXPECT_EQ(EntriesIn("shared"), 1u);
  // The two entries are the link and the directory shared; a temporary beside the link would make
  // three.
  EXPECT_EQ(EntriesIn(dir_), 2u);
}

TEST_F(AtomicSave, AChainOfLinksAndADanglingLinkAreFollowed) {
  fs::create_directory("real");
  // The target does not exist yet, so the save has to create it at the end of the chain, not put a
  // file in place of a link.
  fs::create_symlink(dir_ / "real" / "NODES.CFG", "second");  // absolute, dangling
  fs::create_symlink("second", "MERVOCK.CFG");
  ASSERT_EQ(SaveConfig(DefaultConfigRecord()), 0);
  EXPECT_TRUE(fs::is_symlink("MERVOCK.CFG"));
  EXPECT_TRUE(fs::is_symlink("second"));
  EXPECT_EQ(ReadBytes("real/NODES.CFG"), Bytes(DefaultConfigRecord()));
}

TEST_F(AtomicSave, ALoopOfLinksFails) {
  fs::create_symlink("MERVOCK.CFG", "OTHER.CFG");
  fs::create_symlink("OTHER.CFG", "MERVOCK.CFG");
  // The links name each other and lead to no file. Any error will do here; no particular code is
  // required.
  EXPECT_NE(SaveConfig(DefaultConfigRecord()), 0);
  EXPECT_TRUE(fs::is_symlink("MERVOCK.CFG"));
}

TEST_F(AtomicSave, AReadOnlyFileIsRefusedAndKept) {
  WriteBytes("MERVOCK.CFG", "old");
  fs::permissions("MERVOCK.CFG", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // POSIX rename asks for write permission on the directory, not on the file it replaces, so
  // replacing by rename would not by itself refuse a read-only file.
  EXPECT_EQ(SaveConfig(DefaultConfigRecord()), dos::kAccessDenied);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), "old");
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicSave, ADirectoryThatDoesNotExistFailsWithPathNotFound) {
  EXPECT_EQ(SaveConfig(DefaultConfigRecord(), "NOWHERE\\MERVOCK.CFG"), dos::kPathNotFound);
  // The missing directory is not created on the way.
  EXPECT_EQ(EntriesIn(dir_), 0u);
}

TEST_F(AtomicSave, ADirectoryInTheWayIsRefused) {
  fs::create_directory("MERVOCK.CFG");
  EXPECT_EQ(SaveConfig(DefaultConfigRecord()), dos::kAccessDenied);
  EXPECT_TRUE(fs::is_directory("MERVOCK.CFG"));
}

// A full disk, made with a file-size limit in a child process: the write
// stops short, the save reports 101 and the old file is as it was.
TEST_F(AtomicSave, AShortWriteLeavesTheOldFile) {
  ConfigRecord old = Filled(0x33);
  ASSERT_EQ(SaveConfig(old), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error; by default the signal
    // would kill the child before SaveConfig could return.
    signal(SIGXFSZ, SIG_IGN);
    // 1000 bytes is less than the 4732 of a record, so the new contents cannot be written whole.
    struct rlimit limit {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The result travels as the exit status, which holds eight bits; 101 fits.
    _exit(SaveConfig(DefaultConfigRecord()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), dos::kShortWrite);
  EXPECT_EQ(ReadBytes("MERVOCK.CFG"), Bytes(old));
  EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(AtomicSave, ReplaceWritesAnySizeAndTheNulDevice) {
  std::string text(10000, 'x');
  ASSERT_EQ(dos::ReplaceFileAtomically("BIG.DAT", text.data(), text.size()), 0);
  EXPECT_EQ(ReadBytes("BIG.DAT"), text);
  // Size zero is a valid save that leaves an empty file, not an error or a file left unchanged.
  ASSERT_EQ(dos::ReplaceFileAtomically("BIG.DAT", "", 0), 0);
  EXPECT_EQ(ReadBytes("BIG.DAT"), "");
  // NUL accepts the data as the DOS device does: success, and no file of that name.
  EXPECT_EQ(dos::ReplaceFileAtomically("NUL", text.data(), text.size()), 0);
  EXPECT_FALSE(fs::exists("NUL"));
}

// At start-up the temporaries of saves cut short go, from beside the file
// and from where its link leads: unlocked ones of the one kind, and the
// unlocked files that saves of earlier versions named ".NAME.<pid>.N.tmp".
// A temporary still locked by its maker, and every other name, stays.
TEST_F(AtomicSave, SaveLeftoversWhoseMakerIsGoneAreRemovedAtStart) {
  fs::create_directory("shared");
  fs::create_symlink("shared/MERVOCK.CFG", "MERVOCK.CFG");
  const char* stale[] = {".mervo-tmp-abcdef012345", ".MERVOCK.CFG.4242.0.tmp", ".MERVO7.CFG.4242.1.tmp",
                         ".mervock.cfg.17.3.tmp"};
  // Each name misses the pattern in one way: capitals after the prefix, another file's name, a
  // letter in the number, no leading dot, one number too few, nothing before .CFG.
  const char* kept[] = {".mervo-tmp-ABCDEF012345", ".notes.txt.4242.0.tmp", ".MERVOCK.CFG.42x.0.tmp",
                        "MERVOCK.CFG.4242.0.tmp",  ".MERVOCK.CFG.4242.tmp", "..CFG.1.2.tmp"};
  for (const fs::path& dir : {fs::path("."), fs::path("shared")}) {
    for (const char* name : stale) WriteBytes(dir / name, "left");
    for (const char* name : kept) WriteBytes(dir / name, "someone's");
  }
  WriteBytes("shared/.mervo-tmp-inuse0000000", "");
  int inUse = open("shared/.mervo-tmp-inuse0000000", O_RDONLY);
  ASSERT_GE(inUse, 0);
  // flock locks belong to the open file, not the process, so a second open of this name meets the
  // lock even within this one process.
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);
  RemoveSaveLeftovers();
  close(inUse);
  // While MERVOCK.CFG is a link, the directory cleaned is the one it leads to, and leftovers
  // beside the link stay.
  for (const char* name : stale) EXPECT_TRUE(fs::exists(name)) << name << " is only removed beside the file";
  for (const char* name : stale) EXPECT_FALSE(fs::exists(fs::path("shared") / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(fs::path("shared") / name)) << name;
  EXPECT_TRUE(fs::exists("shared/.mervo-tmp-inuse0000000"));
  // Without the link the name means a file in the current directory, so the second call cleans
  // there.
  fs::remove("MERVOCK.CFG");
  RemoveSaveLeftovers();
  for (const char* name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(name)) << name;
}

}  // namespace
