/*
 * Runs FileExists on DOS names against a temporary host tree, with drive C: mapped by the DosTree
 * fixture. Each test starts in the host directory behind C:, so a relative name such as BBS\TEMP
 * is found there too.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared/file_exists.h"
#include "tests/support/drive_map_fixture.h"

namespace {

class FileExistsTest : public DosTree {
 protected:
  void SetUp() override {
    // The base call comes first: it sets the root that the Make calls build on.
    DosTree::SetUp();
    MakeDir("c/bbs/temp");
    MakeFile("c/bbs/mervock.cfg");
    MakeFile("c/bbs/locked.txt");
    MakeReadOnly("c/bbs/locked.txt");
    MakeFile("c/bbs/.hidden");
  }
};

TEST_F(FileExistsTest, FilesAndDirectoriesOfAnyAttributeExist) {
  for (const char* name : {"C:\\BBS\\TEMP", "C:\\BBS\\MERVOCK.CFG", "c:\\bbs\\mervock.cfg",
                           "C:\\BBS\\LOCKED.TXT", "C:\\BBS\\.HIDDEN", "C:\\", "BBS\\TEMP",
                           "C:\\BBS\\TEMP\\NUL"}) {
    EXPECT_TRUE(FileExists(name)) << name;
  }
}

TEST_F(FileExistsTest, WildcardsEmptyNamesAndMissingThingsDoNot) {
  // A host file really named * makes a false answer mean that wildcards are refused, not merely
  // unmatched.
  MakeFile("c/bbs/*");
  for (const char* name : {"", "C:\\BBS\\*", "C:\\BBS\\*.*", "C:\\BBS\\MERVOCK.CF?", "Q:\\BBS",
                           "C:\\BBS\\NONE.CFG", "C:\\NONE\\MERVOCK.CFG", "C:\\NONE\\NUL"}) {
    EXPECT_FALSE(FileExists(name)) << name;
  }
}

// The 79 characters are DOS's limit on a path; what lies beyond is not looked at.
TEST_F(FileExistsTest, OnlyTheFirst79CharactersCount) {
  std::string dir = "C:\\BBS\\";
  std::string name(79 - dir.size(), 'D');
  MakeDir("c/bbs/" + name);
  std::string path = dir + name;
  ASSERT_EQ(path.size(), 79u);
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(FileExists(path + "\\NO SUCH FILE*"));
  EXPECT_FALSE(FileExists(path.substr(0, 78) + "X"));
  EXPECT_FALSE(FileExists(path.substr(0, 78))) << "cut one short names nothing";
}

}  // namespace
