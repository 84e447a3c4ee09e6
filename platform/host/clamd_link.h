// A connection to a clamd: its local (unix) socket or a TCP host and port.
// Every step has a deadline, so that a daemon that hangs, answers late or
// never accepts cannot hold the run; errors come back as texts for the
// local screen.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace host {

struct ClamdEndpoint {
  std::string socketPath;  // a local socket; empty for TCP
  std::string host;        // a TCP host name or address (IPv6 without brackets)
  std::string port;
};

// "/run/clamav/clamd.ctl", "192.0.2.10:3310" or "[::1]:3310".
std::string EndpointName(const ClamdEndpoint& endpoint);

using Deadline = std::chrono::steady_clock::time_point;

struct ClamdLink {
  int fd = -1;
  bool local = false;   // a local socket, which can carry descriptors
  std::string pending;  // bytes read past the end of the last reply
};

// Connects within `limit`. Returns "" or why it failed.
std::string ConnectClamd(const ClamdEndpoint& endpoint, std::chrono::milliseconds limit, ClamdLink& link);
void CloseClamd(ClamdLink& link);

// Each returns "" or why it failed.
std::string SendToClamd(ClamdLink& link, std::string_view bytes, Deadline deadline);
// One byte with the open file attached (the FILDES request's descriptor).
std::string SendDescriptor(ClamdLink& link, int fileFd, Deadline deadline);
// The file's bytes from its start in INSTREAM chunks (a length of four
// bytes in network order, then the bytes), ended by a chunk of length 0.
std::string SendStream(ClamdLink& link, int fileFd, Deadline deadline);

struct ClamdReply {
  std::string text;   // the reply without its closing NUL
  std::string error;  // why no whole reply came; empty when one did
};

// The next reply, up to its NUL.
ClamdReply ReadReply(ClamdLink& link, Deadline deadline);

}  // namespace host
