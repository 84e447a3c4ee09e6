/*
 * Carries requests and replies between this process and clamd over a local or TCP socket.
 * ConnectClamd comes first; then a request goes out as plain bytes, as a passed descriptor or as a
 * stream of chunks, and ReadReply takes the answer. The sockets never block: a call that would
 * have to wait goes through AwaitReady, which measures against the caller's deadline. Failures
 * come back as text, with an empty text for success. Bytes received past one reply stay in the
 * link for the next.
 */
#include "platform/host/clamd_link.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;
// A verdict is a short line; a daemon that sends more is no clamd.
constexpr std::size_t kLongestReply = 64 * 1024;

std::string ErrnoText(int err) { return std::strerror(err); }

// Waits until the descriptor is ready for `events`; false on the deadline.
bool AwaitReady(int fd, short events, Deadline deadline) {
  for (;;) {
    // Worked out anew each round, so interruptions by signals cannot stretch the limit. Less than
    // a whole millisecond rounds down to 0 and counts as expired.
    long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd wanted {fd, events, 0};
    int ready = poll(&wanted, 1, static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max())));
    // An error or hang-up on the socket also counts as ready; the caller's next call on it then
    // reports the reason.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// A socket becomes writable when its connection fails as well as when it succeeds, so SO_ERROR
// decides which it was.
std::string FinishConnect(int fd, Deadline deadline) {
  if (!AwaitReady(fd, POLLOUT, deadline)) return "not accepted within the time limit";
  int err = 0;
  socklen_t size = sizeof err;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0) err = errno;
  return err == 0 ? "" : ErrnoText(err);
}

// On failure the descriptor is closed and `fd` is -1 again, which is what lets ConnectTcp go on to
// the next address.
std::string ConnectTo(const sockaddr* address, socklen_t size, Deadline deadline, int& fd) {
  fd = socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return ErrnoText(errno);
  std::string failure;
  if (connect(fd, address, size) != 0) {
    failure = errno == EINPROGRESS ? FinishConnect(fd, deadline) : ErrnoText(errno);
  }
  if (!failure.empty()) {
    close(fd);
    fd = -1;
  }
  return failure;
}

std::string ConnectLocal(const std::string& path, Deadline deadline, int& fd) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte stays free for the ending zero, which the zeroed address supplies: with Linux's
  // 108-byte field, a path of 107 bytes fits and one of 108 is refused.
  if (path.size() >= sizeof address.sun_path) return "the socket's path is too long";
  std::memcpy(address.sun_path, path.data(), path.size());
  return ConnectTo(reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline, fd);
}

// Tries the found addresses in turn until one connects. They share one deadline, and the failure
// returned is that of the last one tried. `fd` must be negative on entry, or none is tried.
std::string ConnectTcp(const ClamdEndpoint& endpoint, Deadline deadline, int& fd) {
  addrinfo wanted{};
  wanted.ai_family = AF_UNSPEC;
  wanted.ai_socktype = SOCK_STREAM;
  wanted.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int err = getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &wanted, &found); err != 0) {
    return gai_strerror(err);
  }
  std::string failure = "no address";
  for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
    failure = ConnectTo(at->ai_addr, at->ai_addrlen, deadline, fd);
  }
  freeaddrinfo(found);
  return failure;
}

// A full socket or an interruption is no failure: the text is empty and `sent` stays -1, which
// tells the caller to wait. MSG_NOSIGNAL turns a closed connection into an error instead of
// SIGPIPE.
std::string SendSome(ClamdLink& link, const void* bytes, std::size_t size, ssize_t& sent) {
  sent = send(link.fd, bytes, size, MSG_NOSIGNAL);
  if (sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return "";
  return ErrnoText(errno);
}

}  // namespace

std::string EndpointName(const ClamdEndpoint& endpoint) {
  if (!endpoint.socketPath.empty()) return endpoint.socketPath;
  // An IPv6 address has colons of its own, so it is bracketed: host ::1 with port 3310 gives
  // [::1]:3310.
  bool v6 = endpoint.host.find(':') != std::string::npos;
  return (v6 ? "[" + endpoint.host + "]" : endpoint.host) + ":" + endpoint.port;
}

std::string ConnectClamd(const ClamdEndpoint& endpoint, std::chrono::milliseconds limit, ClamdLink& link) {
  // Drops an earlier connection along with its unread bytes, which would otherwise be taken for
  // the new one's reply.
  CloseClamd(link);
  Deadline deadline = Clock::now() + limit;
  link.local = !endpoint.socketPath.empty();
  return link.local ? ConnectLocal(endpoint.socketPath, deadline, link.fd) : ConnectTcp(endpoint, deadline, link.fd);
}

void CloseClamd(ClamdLink& link) {
  if (link.fd >= 0) close(link.fd);
  link.fd = -1;
  link.pending.clear();
}

std::string SendToClamd(ClamdLink& link, std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    ssize_t sent = -1;
    if (std::string failure = SendSome(link, bytes.data(), bytes.size(), sent); !failure.empty()) return failure;
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (!AwaitReady(link.fd, POLLOUT, deadline)) {
      return "no room to send before the time limit";
    }
  }
  return "";
}

// Passes an open file to the process at the other end, which only a local socket can do. The
// descriptor travels as control data, and one byte of ordinary data goes with it because a stream
// socket on Linux needs some to carry it. The caller's own descriptor stays open.
std::string SendDescriptor(ClamdLink& link, int fileFd, Deadline deadline) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* attached = CMSG_FIRSTHDR(&message);
  attached->cmsg_level = SOL_SOCKET;
  attached->cmsg_type = SCM_RIGHTS;
  attached->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(attached), &fileFd, sizeof(int));
  for (;;) {
    if (sendmsg(link.fd, &message, MSG_NOSIGNAL) == 1) return "";
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return ErrnoText(errno);
    if (!AwaitReady(link.fd, POLLOUT, deadline)) return "no room to send before the time limit";
  }
}

// Each chunk is a 4-byte length in network order and then that many bytes. A file of 100,000 bytes
// goes out as chunks of 65,536 and 34,464, and then a length of 0, sent when the read finds the
// end, which closes the stream. pread leaves the descriptor's own position alone.
std::string SendStream(ClamdLink& link, int fileFd, Deadline deadline) {
  std::string chunk(4 + kChunk, '\0');
  for (off_t at = 0;;) {
    ssize_t got = pread(fileFd, chunk.data() + 4, kChunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "cannot read the file: " + ErrnoText(errno);
    std::uint32_t length = htonl(static_cast<std::uint32_t>(got));
    std::memcpy(chunk.data(), &length, 4);
    std::string failure = SendToClamd(link, std::string_view(chunk.data(), 4 + static_cast<std::size_t>(got)), deadline);
    if (!failure.empty() || got == 0) return failure;
    at += got;
  }
}

ClamdReply ReadReply(ClamdLink& link, Deadline deadline) {
  char buffer[4096];
  for (;;) {
    // Searched before anything is received, as an earlier read may have brought in more than one
    // reply.
    std::size_t end = link.pending.find('\0');
    if (end != std::string::npos) {
      ClamdReply reply{link.pending.substr(0, end), ""};
      link.pending.erase(0, end + 1);
      return reply;
    }
    if (link.pending.size() > kLongestReply) return ClamdReply{"", "a reply too long for a verdict"};
    // clamd answers once it has scanned: wait first, then read.
    if (!AwaitReady(link.fd, POLLIN, deadline)) return ClamdReply{"", "no reply within the time limit"};
    ssize_t got = recv(link.fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      link.pending.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      // Text without its ending zero is never returned as a reply, so a verdict cut short is
      // reported as a failure.
      return ClamdReply{"", link.pending.empty() ? "the connection was closed" : "the connection was closed mid-reply"};
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return ClamdReply{"", ErrnoText(errno)};
    }
  }
}

}  // namespace host
