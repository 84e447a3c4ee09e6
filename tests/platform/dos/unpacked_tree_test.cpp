#include "platform/dos/unpacked_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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
  dos::TreeAudit audit = dos::AuditTree(temp, 0, 0);
  dos::ReleaseDirectory(temp);
  EXPECT_TRUE(audit.readable);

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
  EXPECT_FALSE(dos::AuditTree(missing, 0, 0).readable);
}

}  // namespace

namespace {

class UnpackedTreeAudit : public DosTree {
 protected:
  dos::TreeAudit Audit(std::uint64_t entryCap = 0, std::uint64_t byteCap = 0) {
    dos::HeldDir temp;
    EXPECT_EQ(dos::HoldDirectory("C:\\TEMP", temp), 0);
    dos::TreeAudit audit = dos::AuditTree(temp, entryCap, byteCap);
    dos::ReleaseDirectory(temp);
    return audit;
  }
};

// Files by their paths from the top, with their sizes; the depth of the
// deepest one is the directories above it.
TEST_F(UnpackedTreeAudit, FilesAreNotedWithPathSizeAndDepth) {
  MakeDir("c/temp/a/b/c");
  MakeFile("c/temp/top.txt", "12345");
  MakeFile("c/temp/a/b/f.txt", "12");
  MakeFile("c/temp/a/b/c/deep.txt", "");
  MakeDir("c/temp/empty/x/y/z/w");
  dos::TreeAudit audit = Audit();
  EXPECT_TRUE(audit.readable);
  EXPECT_EQ(audit.entries, 11U);
  EXPECT_EQ(audit.bytes, 7U);
  EXPECT_EQ(audit.depth, 3U);
  EXPECT_EQ(audit.deepestPath, "a/b/c/deep.txt");
  EXPECT_TRUE(audit.oddPath.empty());
  std::vector<std::string> paths;
  for (const dos::UnpackedFile& file : audit.files) paths.push_back(file.path + "=" + std::to_string(file.size));
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"a/b/c/deep.txt=0", "a/b/f.txt=2", "top.txt=5"}));
  EXPECT_FALSE(audit.capped);
}

// Links of either kind, FIFOs and sockets are no files: the first one met
// is named, and none is listed among the files (a file of two hard links
// is such a link itself, under either name).
TEST_F(UnpackedTreeAudit, TheFirstOddEntryIsNamed) {
  struct Case {
    const char* what;
    dos::EntryKind kind;
  };
  for (Case c : {Case{"symlink", dos::EntryKind::Link}, Case{"hardlink", dos::EntryKind::SharedFile},
                 Case{"fifo", dos::EntryKind::Fifo}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Host("c/temp"));
    MakeDir("c/temp/sub");
    MakeFile("c/temp/sub/file.txt");
    std::string odd = Host("c/temp/sub/odd");
    int made = c.kind == dos::EntryKind::Link         ? symlink("/etc/passwd", odd.c_str())
               : c.kind == dos::EntryKind::SharedFile ? link(Host("c/temp/sub/file.txt").c_str(), odd.c_str())
                                                      : mkfifo(odd.c_str(), 0600);
    ASSERT_EQ(made, 0);
    dos::TreeAudit audit = Audit();
    EXPECT_EQ(audit.oddKind, c.kind);
    EXPECT_EQ(audit.oddPath.substr(0, 4), "sub/");
    for (const dos::UnpackedFile& file : audit.files) EXPECT_NE(file.path, audit.oddPath);
    EXPECT_EQ(audit.files.size(), c.kind == dos::EntryKind::SharedFile ? 0U : 1U);
  }
}

TEST_F(UnpackedTreeAudit, TheWalkEndsOnceACapIsPassed) {
  MakeDir("c/temp");
  for (int i = 0; i < 30; ++i) MakeFile("c/temp/f" + std::to_string(i), std::string(10, 'x'));
  EXPECT_TRUE(Audit(0, 0).files.size() == 30 && !Audit(0, 0).capped);
  dos::TreeAudit byEntries = Audit(10, 0);
  EXPECT_TRUE(byEntries.capped);
  EXPECT_EQ(byEntries.entries, 11U);
  dos::TreeAudit byBytes = Audit(0, 95);
  EXPECT_TRUE(byBytes.capped);
  EXPECT_EQ(byBytes.bytes, 100U);
}

}  // namespace

namespace {

// The checker's own marker at the top is not part of the tree; anything
// else of its name is.
TEST_F(UnpackedTreeAudit, AnOwnFileAtTheTopIsLeftOut) {
  MakeDir("c/temp/sub");
  MakeFile("c/temp/.mark", "mine");
  MakeFile("c/temp/sub/.mark", "theirs");
  dos::HeldDir temp;
  ASSERT_EQ(dos::HoldDirectory("C:\\TEMP", temp), 0);
  dos::TreeAudit audit = dos::AuditTree(temp, 2, 0, ".mark");
  EXPECT_FALSE(audit.capped);
  EXPECT_EQ(audit.entries, 2U);
  ASSERT_EQ(audit.files.size(), 1U);
  EXPECT_EQ(audit.files[0].path, "sub/.mark");
  std::filesystem::remove(Host("c/temp/.mark"));
  ASSERT_EQ(symlink("/etc/passwd", Host("c/temp/.mark").c_str()), 0);
  audit = dos::AuditTree(temp, 0, 0, ".mark");
  EXPECT_EQ(audit.oddPath, ".mark");
  dos::ReleaseDirectory(temp);
}

}  // namespace
