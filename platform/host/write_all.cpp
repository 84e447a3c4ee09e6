/*
 * Repeats write on what is left of the view, sleeping in poll while the descriptor is full.
 */
#include "platform/host/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

bool WaitWritable(int fd) {
  struct pollfd wanted {fd, POLLOUT, 0};
  while (poll(&wanted, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // Errors and hang-ups also end the poll; the next write reports them.
  return true;
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      // If 4 of 10 bytes were taken, the next write starts at the fifth.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      // A zero return sets no errno, and retrying could loop forever.
      return EIO;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitWritable(fd)) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace host
