#include "platform/dos/unpacked_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/drive_map_fixture.h"

namespace {

class UnpackedTreeModes : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    MakeDir("c/temp/dir/inner");
    MakeFile("c/temp/dir/inner/file.txt");
    MakeDir("outside/dir");
    MakeFile("outside/file.txt");
  }
  mode_t ModeOf(const std::string& relative) {
    struct stat info {};
    lstat(Host(relative).c_str(), &info);
    return info.st_mode & 07777;
  }
  void SetMode(const std::string& relative, mode_t mode) { ASSERT_EQ(chmod(Host(relative).c_str(), mode), 0); }
};

// Unpacked directories get their owner's read, write and search, files
// their owner's read, other bits as they were; what links lead to, even
// through a link's own name in the tree, keeps its mode.
TEST_F(UnpackedTreeModes, EverythingInsideBecomesReadableAndNothingThroughALink) {
  SetMode("c/temp/dir/inner/file.txt", 0020);
  SetMode("c/temp/dir/inner", 0);
  SetMode("c/temp/dir", 0055);
  SetMode("outside/dir", 0);
  SetMode("outside/file.txt", 0);
  ASSERT_EQ(symlink(Host("outside/dir").c_str(), Host("c/temp/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(Host("outside/file.txt").c_str(), Host("c/temp/dir/filelink").c_str()), 0);
  ASSERT_EQ(mkfifo(Host("c/temp/fifo").c_str(), 0), 0);

  dos::HeldDir temp;
  ASSERT_EQ(dos::HoldDirectory("C:\\TEMP", temp), 0);
  EXPECT_TRUE(dos::MakeTreeReadable(temp));
  dos::ReleaseDirectory(temp);

  EXPECT_EQ(ModeOf("c/temp/dir"), 0755U);
  EXPECT_EQ(ModeOf("c/temp/dir/inner"), 0700U);
  EXPECT_EQ(ModeOf("c/temp/dir/inner/file.txt"), 0420U);
  EXPECT_EQ(ModeOf("c/temp/fifo"), 0U);
  EXPECT_EQ(ModeOf("outside/dir"), 0U);
  EXPECT_EQ(ModeOf("outside/file.txt"), 0U);
}

// The test directory's own mode is taken before the unpack (mended when its
// owner lacks rights) and put back after it, whatever an archive set. One
// left locked is mended by its path, before it can be held.
TEST_F(UnpackedTreeModes, TheTestDirectoryGetsItsOwnModeBack) {
  struct Case {
    mode_t before, own;
  };
  dos::HeldDir temp;
  ASSERT_EQ(dos::HoldDirectory("C:\\TEMP", temp), 0);
  for (Case c : {Case{0755, 0755}, Case{0, 0700}, Case{0150, 0750}}) {
    SetMode("c/temp", c.before);
    mode_t own = 0;
    ASSERT_EQ(dos::TakeDirectoryMode(temp, own), 0);
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(ModeOf("c/temp"), c.own);
    SetMode("c/temp", 0);
    EXPECT_EQ(dos::RestoreDirectoryMode(temp, own), 0);
    EXPECT_EQ(ModeOf("c/temp"), c.own);
    SetMode("c/temp", c.before);
    EXPECT_EQ(dos::MendDirectoryMode("C:\\TEMP"), 0);
    EXPECT_EQ(ModeOf("c/temp"), c.own);
  }
  dos::ReleaseDirectory(temp);
  EXPECT_EQ(dos::MendDirectoryMode("C:\\NOSUCH"), 3);
  dos::HeldDir missing;
  mode_t own = 0;
  EXPECT_NE(dos::TakeDirectoryMode(missing, own), 0);
  EXPECT_FALSE(dos::MakeTreeReadable(missing));
}

}  // namespace
