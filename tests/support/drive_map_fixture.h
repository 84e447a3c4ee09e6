// A temporary host tree with its own drive map, for the tests of what reads
// DOS paths. The drive variables are set in the test process (the DOS layer
// reads them at every call) and the working directory is restored afterwards.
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

#include "tests/support/scratch_dir.h"

class DosTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    root_ = scratch_.path();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    ClearDrives();
    MakeDir("c");
    MapDrive('C', "c");
    ASSERT_EQ(chdir(Host("c").c_str()), 0);
  }

  void TearDown() override {
    ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
    ClearDrives();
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
    return lstat(Host(relative).c_str(), &info) == 0;
  }

  std::string HostContent(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ScratchDir scratch_;
  std::string root_;
  std::string savedCwd_;
};
