#include "platform/dos/dos_tree.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/dos/break_removal.h"
#include "tests/support/drive_map_fixture.h"

namespace {

// Holds the directory and empties it, as a run does.
int EmptyDirectory(std::string_view dosDirectory) {
  dos::HeldDir held;
  dos::HoldDirectory(dosDirectory, held);
  int result = dos::EmptyHeldDirectory(held);
  dos::ReleaseDirectory(held);
  return result;
}

class EmptyDirectoryTest : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/bbs/temp");
    MakeDir("outside/dir");
    MakeFile("outside/keep.txt", "keep");
    MakeFile("outside/dir/inner.txt", "inner");
  }

  void Link(const std::string& target, const std::string& relative) {
    ASSERT_EQ(symlink(target.c_str(), Host(relative).c_str()), 0);
  }

  bool OutsideIsWhole() {
    return HostContent("outside/keep.txt") == "keep" && HostContent("outside/dir/inner.txt") == "inner";
  }
};

// What an archive may leave: nested directories, read-only entries, a FIFO,
// and links that lead out of the test directory.
TEST_F(EmptyDirectoryTest, RemovesEverythingInsideAndNothingOutside) {
  MakeFile("c/bbs/temp/FILE.TXT");
  MakeFile("c/bbs/temp/.hidden");
  MakeDir("c/bbs/temp/a/b/c");
  MakeFile("c/bbs/temp/a/b/c/deep.txt");
  MakeFile("c/bbs/temp/a/readonly.txt");
  MakeReadOnly("c/bbs/temp/a/readonly.txt");
  MakeDir("c/bbs/temp/locked/sub");
  MakeFile("c/bbs/temp/locked/sub/x");
  chmod(Host("c/bbs/temp/locked").c_str(), 0500);
  ASSERT_EQ(mkfifo(Host("c/bbs/temp/a/fifo").c_str(), 0600), 0);
  Link(Host("outside"), "c/bbs/temp/to-outside");
  Link(Host("outside/keep.txt"), "c/bbs/temp/a/b/keep-link");
  Link(Host("outside/dir"), "c/bbs/temp/a/dirlink");
  Link("../../../../outside", "c/bbs/temp/a/relative-up");
  Link(Host("nowhere"), "c/bbs/temp/dangling");

  EXPECT_EQ(EmptyDirectory("C:\\BBS\\TEMP"), 0);

  EXPECT_TRUE(std::filesystem::is_directory(Host("c/bbs/temp")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("c/bbs/temp")));
  EXPECT_TRUE(OutsideIsWhole());
}

// Nests `depth` directories named "level" under the test directory, with a
// file beside each when `files`; returns the deepest one, open.
int MakeNested(const std::string& top, int depth, bool files) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    if (mkdirat(fd, "level", 0755) != 0) return -1;
    if (files) close(openat(fd, "file", O_WRONLY | O_CREAT, 0644));
    int next = openat(fd, "level", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  return fd;
}

// EmptyDirectory with the process held to 64 descriptors.
int EmptyWithFewDescriptors(const std::string& dosDirectory) {
  struct rlimit saved {};
  getrlimit(RLIMIT_NOFILE, &saved);
  struct rlimit few = saved;
  few.rlim_cur = 64;
  setrlimit(RLIMIT_NOFILE, &few);
  int result = EmptyDirectory(dosDirectory);
  setrlimit(RLIMIT_NOFILE, &saved);
  return result;
}

// An archive may nest directories far deeper than a process may hold
// descriptors open, and deeper than a host path may be long.
TEST_F(EmptyDirectoryTest, NestingDeeperThanTheDescriptorLimitIsRemoved) {
  int fd = MakeNested(Host("c/bbs/temp"), 1500, true);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(symlinkat(Host("outside").c_str(), fd, "deep-link"), 0);
  close(fd);
  EXPECT_EQ(EmptyWithFewDescriptors("C:\\BBS\\TEMP"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(Host("c/bbs/temp")));
  EXPECT_TRUE(OutsideIsWhole());
}

// Nesting that would overflow the stack of a removal that recurses, with
// the deepest directory locked by its mode. The levels are made in memory
// (tmpfs) when the host has it: a disk takes a minute to remove them.
TEST_F(EmptyDirectoryTest, HundredThousandLevelsAreRemovedWithoutStack) {
  ScratchDir memory("/dev/shm");
  std::string top = memory.made() ? memory.path() : Host("deep");
  std::filesystem::create_directories(top);
  setenv("MERVO_DRIVE_D", top.c_str(), 1);
  for (int depth : {15'000, 100'000}) {
    int fd = MakeNested(top, depth, false);
    ASSERT_GE(fd, 0) << depth;
    close(openat(fd, "last", O_WRONLY | O_CREAT, 0000));
    fchmod(fd, 0);
    close(fd);
    EXPECT_EQ(EmptyWithFewDescriptors("D:\\"), 0) << depth;
    EXPECT_TRUE(std::filesystem::is_empty(top)) << depth;
  }
  EmptyDirectory("D:\\");
  rmdir(top.c_str());
}

TEST_F(EmptyDirectoryTest, EmptyDirectoryStaysAndRelativePathsWork) {
  EXPECT_EQ(EmptyDirectory("\\BBS\\TEMP"), 0);
  ASSERT_EQ(chdir(Host("c/bbs").c_str()), 0);
  MakeFile("c/bbs/temp/X");
  EXPECT_EQ(EmptyDirectory("temp"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(Host("c/bbs/temp")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("c/bbs/temp")));
}

// The sysop's own test directory may be a link (to a RAM disk, say): the
// directory it names is emptied, the link kept.
TEST_F(EmptyDirectoryTest, TestDirectoryThatIsALinkIsEmptiedThroughIt) {
  MakeDir("ram");
  MakeFile("ram/x.zip");
  Link(Host("ram"), "c/bbs/ramtemp");
  EXPECT_EQ(EmptyDirectory("C:\\BBS\\RAMTEMP"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(Host("ram")));
  EXPECT_TRUE(std::filesystem::is_symlink(Host("c/bbs/ramtemp")));
}

TEST_F(EmptyDirectoryTest, MissingDirectoryOrDriveIsAnError) {
  MakeFile("c/bbs/file.txt");
  EXPECT_EQ(EmptyDirectory("C:\\BBS\\NOSUCH"), 3);
  EXPECT_EQ(EmptyDirectory("C:\\NOSUCH\\TEMP"), 3);
  EXPECT_EQ(EmptyDirectory("C:\\BBS\\FILE.TXT"), 3);
  EXPECT_EQ(EmptyDirectory("Q:\\TEMP"), 15);
  EXPECT_EQ(HostContent("c/bbs/file.txt"), "x");
}

}  // namespace

// The test directory's marker stays through an emptying, the ordinary one
// and the one a break does from its signal handler; an entry of its name
// that is no plain file of one link, or that lies deeper, goes.
TEST_F(EmptyDirectoryTest, TheMarkerAtTheTopStaysAndNothingElse) {
  for (bool inHandler : {false, true}) {
    SCOPED_TRACE(inHandler);
    MakeFile("c/bbs/temp/.mervock-test", "");
    MakeDir("c/bbs/temp/sub/.mervock-test");
    MakeFile("c/bbs/temp/sub/.mervock-test/x");
    MakeDir("c/bbs/temp/locked/inner");
    MakeFile("c/bbs/temp/locked/inner/y");
    chmod(Host("c/bbs/temp/locked").c_str(), 0500);
    Link(Host("outside"), "c/bbs/temp/to-outside");
    dos::HeldDir held;
    ASSERT_EQ(dos::HoldDirectory("C:\\BBS\\TEMP", held), 0);
    if (inHandler) dos::EmptyDirectoryInHandler(held.fd, ".mervock-test");
    else EXPECT_EQ(dos::EmptyHeldDirectory(held, ".mervock-test"), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("c/bbs/temp")), {}), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(Host("c/bbs/temp/.mervock-test")));
    ASSERT_EQ(link(Host("c/bbs/temp/.mervock-test").c_str(), Host("outside/second-link").c_str()), 0);
    if (inHandler) dos::EmptyDirectoryInHandler(held.fd, ".mervock-test");
    else EXPECT_EQ(dos::EmptyHeldDirectory(held, ".mervock-test"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Host("c/bbs/temp")));
    unlink(Host("outside/second-link").c_str());
    dos::ReleaseDirectory(held);
    EXPECT_TRUE(OutsideIsWhole());
  }
}
