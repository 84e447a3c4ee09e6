// A temporary host tree with its own drive map, for the DOS layer's tests.
// The drive variables are set in the test process (the layer reads them at
// every call) and the working directory is restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Helpers take host paths relative to root_, such as "c/bbs/a.txt". A derived fixture calls this
// SetUp before its own steps and this TearDown after them.
class DosTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mervo-dos-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Resolves links in the temporary path, because getcwd reports a path without links and the
    // two could otherwise differ.
    root_ = std::filesystem::canonical(pattern).string();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    // Drives inherited from the environment could lead a test to real directories.
    ClearDrives();
    MakeDir("c");
    MapDrive('C', "c");
    ASSERT_EQ(chdir(Host("c").c_str()), 0);
  }

  void TearDown() override {
    // Leaves the tree before it is removed, so the process does not stay in a deleted directory.
    ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
    ClearDrives();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  static void ClearDrives() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv(DriveVariable(letter).c_str());
  }

  static std::string DriveVariable(char letter) { return std::string("MERVO_DRIVE_") + letter; }

  void MapDrive(char letter, const std::string& relative) {
    setenv(DriveVariable(letter).c_str(), Host(relative).c_str(), 1);
  }

  std::string Host(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
  }

  void MakeDir(const std::string& relative) { std::filesystem::create_directories(Host(relative)); }

  void MakeFile(const std::string& relative, const std::string& content = "x") {
    std::ofstream(Host(relative), std::ios::binary) << content;
  }

  void MakeReadOnly(const std::string& relative) { chmod(Host(relative).c_str(), 0444); }

  bool HostExists(const std::string& relative) const {
    struct stat info {};
    // lstat looks at the entry itself, so a dangling link still counts as existing.
    return lstat(Host(relative).c_str(), &info) == 0;
  }

  // A missing file also reads as empty; use HostExists to tell the two apart.
  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_;
  std::string savedCwd_;
};
