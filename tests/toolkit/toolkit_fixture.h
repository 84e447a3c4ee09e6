// A fresh headless screen with the toolkit started, for every toolkit test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/headless.h"
#include "platform/screen/program_end.h"
#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"
#include "toolkit/init_video.h"
#include "toolkit/screen_primitives.h"

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::StartHeadless();
    InitVideo();
  }

  // The exit code of a program end that fn causes, or -1 when it returns.
  template <typename Fn>
  static int ExitCodeOf(Fn fn) {
    try {
      fn();
    } catch (const screen::ProgramEnded& end) {
      return end.exitCode;
    }
    return -1;
  }

  // Fills the visible screen with a pattern so that changes show.
  static void PaintPattern() {
    for (int row = 1; row <= screen::kRows; ++row)
      for (int col = 1; col <= screen::kColumns; ++col)
        screen::PutCell(col, row, static_cast<std::uint8_t>('A' + (col + row) % 26),
                        static_cast<std::uint8_t>((col * 7 + row) & 0x7F));
  }

  static std::string Snapshot() {
    return std::string(reinterpret_cast<const char*>(screen::VideoMemory()), screen::kBufferBytes);
  }
};
