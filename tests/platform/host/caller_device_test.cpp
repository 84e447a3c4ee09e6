/*
 * Checks that texts written to a caller's port reach real targets byte for byte: regular files, a
 * FIFO, a pseudo-terminal and a socket pair. An environment variable names the target for each
 * port number; the fixture sets it, opens the device, writes two texts and closes. Where a text is
 * larger than the target's buffer, a second thread drains the other end, since the writing thread
 * would otherwise wait with no one reading. Calls report 0 for success and an error number
 * otherwise.
 */
#include "platform/host/caller_device.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/platform/host/host_test_util.h"

namespace {

using host_test::ReadAll;

// Caller texts as the checker sends them: code page 437 box characters,
// the bell that ends an error line, and the line end.
const std::string kCallerText = std::string("\xC9\xCD\xBB Error in FILE.ZIP\a") + "\r\n";
// Has no line end, so a test that sends both texts also shows that nothing is put between two
// writes.
const std::string kWaitText = "Testing archive, please wait...";

class CallerDeviceTest : public ::testing::Test {
 protected:
  // A value inherited from the environment or left by an earlier test would send the output to the
  // wrong target.
  void SetUp() override {
    unsetenv("MERVO_COM1");
    unsetenv("MERVO_COM2");
  }
  void TearDown() override { SetUp(); }

  // The variable stays set after the call, until TearDown clears it. Any port other than 1 uses
  // the second variable.
  static int OpenPort(int port, const std::string& name, host::CallerDevice& device) {
    setenv(port == 1 ? "MERVO_COM1" : "MERVO_COM2", name.c_str(), 1);
    return host::OpenCallerDevice(port, device);
  }

  // The descriptor field must be -1 after closing, also when the device was an inherited
  // descriptor that itself stays open.
  static void SendAndClose(host::CallerDevice& device, const std::string& first, const std::string& second) {
    EXPECT_EQ(host::WriteCallerDevice(device, first), 0);
    EXPECT_EQ(host::WriteCallerDevice(device, second), 0);
    EXPECT_EQ(host::CloseCallerDevice(device), 0);
    EXPECT_EQ(device.fd, -1);
  }
};

// On a FIFO the loop ends when the last writer closes, so the device has to be closed before the
// reading thread can be joined.
std::string ReadUntilEnd(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

TEST_F(CallerDeviceTest, RegularFileIsAppendedToAndKeepsItsContent) {
  ScratchDir dir;
  host_test::WriteText(dir / "caller.txt", "earlier run\r\n");
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(1, dir / "caller.txt", device), 0);
  SendAndClose(device, kWaitText, kCallerText);
  EXPECT_EQ(ReadAll(dir / "caller.txt"), "earlier run\r\n" + kWaitText + kCallerText);
}

// A text far larger than the pipe holds goes out whole, in order, while the
// reader drains it.
TEST_F(CallerDeviceTest, FifoReceivesEveryByteOfLargeAndSmallTexts) {
  ScratchDir dir;
  std::string fifo = dir / "line";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A blocking open would wait here for a writer, which this same thread opens only further down.
  int readEnd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  // Back to blocking reads: otherwise an empty pipe would give an error and end ReadUntilEnd
  // before all bytes had come.
  fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) & ~O_NONBLOCK);
  std::string large(300'000, '\0');
  // Runs through all 256 byte values, so a changed zero, line end or high byte would show.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 256);
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(2, fifo, device), 0);
  std::string received;
  // Started after the port is open, because reading a FIFO that has no writer reports the end at
  // once.
  std::thread reader([&] { received = ReadUntilEnd(readEnd); });
  SendAndClose(device, large, kCallerText);
  reader.join();
  close(readEnd);
  EXPECT_EQ(received, large + kCallerText);
}

// A FIFO that no one reads would hold the checker for ever: the open fails
// at once and says why.
TEST_F(CallerDeviceTest, FifoWithoutAReaderFailsAtOnce) {
  ScratchDir dir;
  std::string fifo = dir / "line";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  host::CallerDevice device;
  EXPECT_EQ(OpenPort(1, fifo, device), 152);
  EXPECT_TRUE(device.noReader);
  EXPECT_EQ(device.fd, -1);
  EXPECT_EQ(device.hostName, fifo);
}

TEST_F(CallerDeviceTest, PseudoTerminalReceivesTheBytesUnchanged) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // Raw mode turns off output processing, which could turn "\r\n" into "\r\r\n". The setting
  // belongs to the terminal, not to the descriptor, so it also holds for the device opened by
  // name.
  struct termios raw {};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);  // the line as the BBS set it up
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(1, name, device), 0);
  SendAndClose(device, kWaitText, kCallerText);
  std::string expected = kWaitText + kCallerText;
  std::string got;
  char buffer[256];
  // Stops by count: the test's own slave descriptor is still open, so no end of input would come
  // after the last byte.
  while (got.size() < expected.size()) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, expected);
  close(slave);
  close(master);
}

// fd:N is the BBS's own connection: it is written to, never closed, and a
// full non-blocking socket is waited on rather than cut short.
TEST_F(CallerDeviceTest, InheritedSocketIsWrittenWholeAndLeftOpen) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // A full socket buffer now makes a write fail at once instead of waiting, and a million bytes
  // are meant to fill it.
  fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  std::string large(1'000'000, 'x');
  std::string received;
  std::thread reader([&] {
    char buffer[65536];
    // Counts bytes because the sending end stays open, so the reader would otherwise block after
    // the last one.
    while (received.size() < large.size() + kCallerText.size()) {
      ssize_t n = read(pair[1], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(1, "fd:" + std::to_string(pair[0]), device), 0);
  EXPECT_FALSE(device.owned);
  SendAndClose(device, large, kCallerText);
  reader.join();
  EXPECT_EQ(received, large + kCallerText);
  // Reading the descriptor's flags fails with -1 once it is closed, so any other result shows that
  // it survived CloseCallerDevice.
  EXPECT_NE(fcntl(pair[0], F_GETFD), -1);
  close(pair[0]);
  close(pair[1]);
}

// A caller who hung up: the write fails with an error number and SIGPIPE
// does not end the program.
TEST_F(CallerDeviceTest, ClosedConnectionIsAnErrorNotASignal) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(1, "fd:" + std::to_string(pair[0]), device), 0);
  EXPECT_NE(host::WriteCallerDevice(device, kCallerText), 0);
  // A SIGPIPE that was merely blocked during the write would still be waiting and could strike
  // later, so none may be pending either.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  EXPECT_EQ(host::CloseCallerDevice(device), 0);
  close(pair[0]);
}

TEST_F(CallerDeviceTest, DevicesThatCannotBeOpenedGiveTheirErrorNumbers) {
  ScratchDir dir;
  int readOnly = open("/dev/null", O_RDONLY);
  struct Case {
    std::string name;
    int error;
  };
  // Malformed names count as descriptors that are not open: "fd:3x" gives 6 and is not taken as
  // descriptor 3. A directory and a descriptor open for reading only exist but cannot be written
  // to, and both give 5.
  const Case cases[] = {
      {"/no-such-dir/ttyS9", 2},
      {"/dev/mervo-no-such-tty", 2},
      {dir.path(), 5},
      {"fd:987", 6},
      {"fd:", 6},
      {"fd:3x", 6},
      {"fd:-1", 6},
      {"fd:" + std::to_string(readOnly), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::CallerDevice device;
    EXPECT_EQ(OpenPort(1, c.name, device), c.error) << c.name;
    EXPECT_EQ(device.fd, -1) << c.name;
    EXPECT_EQ(device.hostName, c.name);
    EXPECT_FALSE(device.noReader) << c.name;
  }
  close(readOnly);
  // The failed open must not have left an ordinary file under /dev, unlike a missing file
  // elsewhere, which is created.
  EXPECT_FALSE(host_test::Exists("/dev/mervo-no-such-tty"));
}

// A configured file that does not exist yet is made to keep the output.
TEST_F(CallerDeviceTest, MissingFileOutsideDevIsCreated) {
  ScratchDir dir;
  host::CallerDevice device;
  ASSERT_EQ(OpenPort(2, dir / "node1.out", device), 0);
  SendAndClose(device, kWaitText, kCallerText);
  EXPECT_EQ(ReadAll(dir / "node1.out"), kWaitText + kCallerText);
}

// Both variables are set before either port is opened, so a mix-up would put "port 1" into the
// file "two".
TEST_F(CallerDeviceTest, EachPortHasItsOwnVariable) {
  ScratchDir dir;
  setenv("MERVO_COM1", (dir / "one").c_str(), 1);
  setenv("MERVO_COM2", (dir / "two").c_str(), 1);
  host_test::WriteText(dir / "one", "");
  host_test::WriteText(dir / "two", "");
  for (int port : {1, 2}) {
    host::CallerDevice device;
    ASSERT_EQ(host::OpenCallerDevice(port, device), 0);
    SendAndClose(device, "port ", std::to_string(port));
  }
  EXPECT_EQ(ReadAll(dir / "one"), "port 1");
  EXPECT_EQ(ReadAll(dir / "two"), "port 2");
}

// The first two checks rely on SetUp having cleared both variables. A descriptor name comes back
// as written, with its "fd:" prefix.
TEST_F(CallerDeviceTest, AnUnsetOrEmptyVariableNamesTheLinuxSerialPort) {
  EXPECT_EQ(host::CallerDeviceName(1), "/dev/ttyS0");
  EXPECT_EQ(host::CallerDeviceName(2), "/dev/ttyS1");
  setenv("MERVO_COM1", "", 1);
  setenv("MERVO_COM2", "fd:3", 1);
  EXPECT_EQ(host::CallerDeviceName(1), "/dev/ttyS0");
  EXPECT_EQ(host::CallerDeviceName(2), "fd:3");
}

}  // namespace
