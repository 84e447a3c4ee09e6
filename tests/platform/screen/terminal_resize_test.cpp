// The terminal front end on a pseudo-terminal that is too small: a resize
// that arrives just before the program waits for keys is shown at once, not
// only after the next key (which the too-small screen would swallow).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/screen/keyboard.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"

namespace {

void SetSize(int master, unsigned short rows) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
}

TEST(TerminalResize, AResizeJustBeforeTheWaitForKeysIsTakenAtOnce) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  SetSize(master, 24);
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);

  // The screen's output is read away so that it never fills the terminal.
  std::atomic<bool> done{false};
  std::thread drain([&] {
    char bytes[4096];
    while (!done) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 50) > 0 && read(master, bytes, sizeof bytes) <= 0) break;
    }
  });

  screen::TerminalOptions options;
  options.output = fdopen(dup(slave), "w");
  options.inputFd = keys[0];
  options.termName = "xterm";
  int presented = 0;
  options.onPresent = [&] {
    if (++presented != 1) return;
    SetSize(master, 25);
    std::raise(SIGWINCH);  // as the kernel does, here just before the wait
  };
  ASSERT_TRUE(screen::StartTerminal(options));

  // A key after the resize must be read as a key; without the resize taken
  // it is swallowed and only the later Ctrl-C ends the wait.
  std::atomic<bool> keyRead{false};
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (write(keys[1], "x", 1) != 1) return;
    for (int i = 0; i < 500 && !keyRead; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!keyRead && write(keys[1], "\x03", 1) != 1) return;
  });
  int key = -1;
  screen::RunOnScreen([&] {
    key = screen::ReadBiosKey().charCode;
    keyRead = true;
    return 0;
  });
  keyRead = true;
  screen::ShutdownScreen();
  EXPECT_EQ(key, 'x');
  EXPECT_GE(presented, 2);

  typist.join();
  done = true;
  drain.join();
  close(keys[0]);
  close(keys[1]);
  close(slave);
  close(master);
}

}  // namespace
