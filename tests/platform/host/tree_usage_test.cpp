#include "platform/host/tree_usage.h"

#include <fcntl.h>
#include <sys/resource.h>

#include "tests/platform/host/host_test_util.h"

namespace {

using host::MeasureTree;
using host::TreeUsage;

// A chain of `depth` directories named "d", made and removed one level at a
// time, since deeper than PATH_MAX no path can name its bottom.
void MakeChain(const std::string& top, int depth) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    int down = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = down;
  }
  close(fd);
}

// Takes the chain apart from the bottom, climbing by "..".
void RemoveChain(const std::string& top, int depth) {
  int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  int down = -1;
  while ((down = openat(fd, "d", O_RDONLY | O_DIRECTORY)) >= 0) {
    close(fd);
    fd = down;
  }
  for (int level = 0; level < depth; ++level) {
    int up = openat(fd, "..", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = up;
    unlinkat(fd, "d", AT_REMOVEDIR);
  }
  close(fd);
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace

TEST(MeasureTree, CountsEveryEntryAndTheFilesBytesWithoutFollowingLinks) {
  ScratchDir scratch;
  std::string top = scratch / "top";
  std::filesystem::create_directories(top + "/a/b");
  host_test::WriteText(top + "/one", std::string(1000, 'x'));
  host_test::WriteText(top + "/a/b/two", std::string(24, 'y'));
  host_test::WriteText(scratch / "outside", std::string(1 << 20, 'z'));
  ASSERT_EQ(symlink((scratch / "outside").c_str(), (top + "/a/link").c_str()), 0);
  ASSERT_EQ(symlink(scratch.path().c_str(), (top + "/a/b/up").c_str()), 0);
  ASSERT_EQ(mkfifo((top + "/fifo").c_str(), 0600), 0);
  TreeUsage usage = MeasureTree(top, 0, 0);
  EXPECT_EQ(usage.entries, 7U);  // one, fifo, a, a/b, a/link, a/b/two, a/b/up
  EXPECT_EQ(usage.bytes, 1024U);
  ASSERT_EQ(symlink(top.c_str(), (scratch / "ramdisk").c_str()), 0);  // a test directory that is a link
  EXPECT_EQ(MeasureTree(scratch / "ramdisk", 0, 0).entries, 7U);
  EXPECT_EQ(MeasureTree(scratch / "missing", 0, 0).entries, 0U);
  host_test::WriteText(top + "/.mark", "the checker's own");
  host_test::WriteText(top + "/a/.mark", "unpacked");
  EXPECT_EQ(MeasureTree(top, 0, 0, ".mark").entries, 8U);  // the one in a/ counts
}

TEST(MeasureTree, StopsOnceACapIsPassed) {
  ScratchDir scratch;
  std::string top = scratch / "top";
  std::filesystem::create_directories(top);
  for (int i = 0; i < 50; ++i) host_test::WriteText(top + "/f" + std::to_string(i), std::string(100, 'x'));
  EXPECT_EQ(MeasureTree(top, 10, 0).entries, 11U);
  EXPECT_LE(MeasureTree(top, 0, 450).bytes, 500U);
  EXPECT_EQ(MeasureTree(top, 50, 5000).entries, 50U);
}

// The size watch counts whatever depth an archive unpacks to, with no
// recursion and no descriptor per level.
TEST(MeasureTree, ADeepTreeTakesNeitherStackNorDescriptors) {
  ScratchDir scratch;
  const int depth = 15000;
  MakeChain(scratch.path(), depth);
  host_test::WriteText(scratch / "d/file", "12345");
  rlimit few{};
  getrlimit(RLIMIT_NOFILE, &few);
  rlimit saved = few;
  few.rlim_cur = static_cast<rlim_t>(OpenDescriptors() + 3);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  TreeUsage usage = MeasureTree(scratch.path(), 0, 0);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(usage.entries, static_cast<std::uint64_t>(depth) + 1);
  EXPECT_EQ(usage.bytes, 5U);
  unlink((scratch / "d/file").c_str());
  RemoveChain(scratch.path(), depth);
}

// An archive's modes cannot hide what it unpacked from the count: run as a
// user that modes bind (nobody, when the tests run as root), a directory
// restored without its owner's search right is entered all the same.
TEST(MeasureTree, ADirectoryWithoutRightsIsCountedAsAnUserSeesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to measure as nobody";
  ScratchDir scratch;
  std::string top = scratch / "top";
  std::filesystem::create_directories(top + "/hidden");
  host_test::WriteText(top + "/hidden/big", std::string(4096, 'x'));
  for (const std::string& path : {scratch.path(), top, top + "/hidden", top + "/hidden/big"}) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  chmod((top + "/hidden").c_str(), 0600);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    TreeUsage usage = MeasureTree(top, 0, 0);
    _exit(usage.entries == 2 && usage.bytes == 4096 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
