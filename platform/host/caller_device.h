// The caller's line: the host device behind COM1 or COM2.
//
// MERVO_COM1 / MERVO_COM2 name it (defaults /dev/ttyS0 and /dev/ttyS1). The
// value may be a terminal or serial device, a FIFO, a regular file (written
// at its end) or "fd:N", a descriptor the BBS left open for the caller's
// connection. Output only; the line settings are left as the BBS set them.
#pragma once

#include <string>
#include <string_view>

namespace host {

struct CallerDevice {
  int fd = -1;
  bool owned = true;      // false for fd:N: the descriptor is the BBS's, not closed
  std::string hostName;   // what the port stands for, as the variable names it
  bool noReader = false;  // the open failed because no one reads the FIFO
  std::string reason;     // the system's reason when the open failed
  bool raisesSigpipe = true;  // a pipe or socket, whose writes are guarded
  bool gone = false;  // the last write failed as a line does when the caller hangs up
};

// The host name of port 1 or 2: the value of its variable, or the default.
std::string CallerDeviceName(int port);

// Opens the device of port 1 or 2 and sets its host name, also when the open
// fails. Returns 0 or a DOS error number (2 no such device, 5 access denied,
// 152 a FIFO that no one reads, ...). A FIFO is opened without waiting.
int OpenCallerDevice(int port, CallerDevice& device);

// Hands the bytes to the device unchanged, all of them, before returning
// (interrupted and partial writes are continued). A closed connection is an
// error number, never a signal that ends the program; a failure as of a
// line whose caller hung up (EIO, EPIPE, ECONNRESET) also sets `gone`.
int WriteCallerDevice(CallerDevice& device, std::string_view bytes);

// Closes the device (a descriptor given as fd:N stays open). Returns 0 or a
// DOS error number.
int CloseCallerDevice(CallerDevice& device);

}  // namespace host
