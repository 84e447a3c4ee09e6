// A fresh temporary directory made the current directory for one test, so
// that MERVOCK.CFG and the node files are found where the programs look.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_record.h"
#include "tests/support/scratch_dir.h"

// Gives each test its own directory: SetUp notes the current one and moves into the scratch
// directory, and TearDown moves back before the fixture's members are destroyed. The current
// directory belongs to the whole process, so threads of a test share it and a forked child
// inherits it. The static helpers handle whole files as raw bytes.
class ConfigDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Noted before the assertion, since TearDown runs even when SetUp fails and needs a path to
    // return to.
    previous_ = std::filesystem::current_path();
    ASSERT_TRUE(scratch_.made());
    dir_ = scratch_.path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
  }

  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string Bytes(const ConfigRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }

  ScratchDir scratch_;
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
