// The least client of clamd, the yardstick of a scan through it: connects
// to clamd's local socket, asks for one file by its path (zSCAN), reads the
// one reply and exits 0 for OK, 1 for anything else, 2 without clamd.
//
//   bench/least_clamd_client SOCKET FILE
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
  std::string request = std::string("zSCAN ") + argv[2];
  request.push_back('\0');
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return 2;
  char reply[4096];
  std::size_t got = 0;
  while (got < sizeof reply && std::memchr(reply, '\0', got) == nullptr) {
    ssize_t n = read(fd, reply + got, sizeof reply - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::string_view text(reply, strnlen(reply, got));
  return text.ends_with(": OK") ? 0 : 1;
}
