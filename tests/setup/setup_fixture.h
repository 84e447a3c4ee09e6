// A fresh headless screen, a session with a default record and a private
// temporary directory that is both the current directory and drive C:, for
// tests that drive the setup program's screens with scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/config_defaults.h"
#include "platform/screen/headless.h"
#include "platform/screen/video_buffer.h"
#include "setup/session.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/init_video.h"
#include "toolkit/key_codes.h"
#include "toolkit/screen_primitives.h"

class SetupScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    root_ = scratch_.path();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    setenv("MERVO_DRIVE_C", root_.c_str(), 1);
    FreshScreen();
    Config = DefaultConfigRecord();
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    unsetenv("MERVO_DRIVE_C");
  }

  // A blank screen, no window open, an empty key script.
  static void FreshScreen(screen::HeadlessOptions options = {}) {
    screen::StartHeadless(options);
    InitVideo();
  }

  // Keys that empty a field from its end and type a new text.
  static void PushRetype(std::string_view text) {
    screen::PushKeyCode(kKeyEnd);
    for (int i = 0; i < 70; ++i) screen::PushKeyCode(kKeyBackspace);
    screen::PushText(text);
  }

  // Runs a screen or editor until it returns; true when it was still
  // waiting for a key when the script ran out.
  template <class Action>
  static bool RunsOutOfKeys(Action action) {
    try {
      action();
      return false;
    } catch (const screen::OutOfKeys&) {
      return true;
    }
  }

  static std::uint8_t AttrAt(int col, int row) { return screen::AttrAt(col, row); }
  static std::uint8_t CharAt(int col, int row) { return screen::CharAt(col, row); }
  static std::string Text(int col, int row, int length) {
    return screen::TextAt(col, row, length);
  }

  ScratchDir scratch_;
  std::filesystem::path root_;
  std::filesystem::path previous_;
  SetupSession session;
  ConfigRecord& Config = session.Config;
  char& NodeDigit = session.NodeDigit;
  std::string& RejectListText = session.RejectListText;
};
