/*
 * Runs a clamd of the test's own, with its settings, signatures, socket and log in one scratch
 * directory. StartClamd writes the files, forks the daemon and returns once its socket takes a
 * connection; if that fails it cleans up and throws with the daemon's log. After a successful
 * start the caller ends it with StopClamd, which also removes the directory.
 */
#include "tests/support/private_clamd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A connection that opens is proof enough that clamd listens; nothing is sent. The zeroed address
// and the copy of one byte less keep the path terminated.
bool Answers(const std::string& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// A port of 127.0.0.1 that nothing listens on now.
int FreeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = BindToFreeLoopbackPort(fd);
  close(fd);
  return port;
}

// This also reaps the child, so it is true only once for a pid; a later call finds no such child.
bool Ended(int pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// clamd ends with the test process however that ends, a crash included, so
// no daemon is left behind.
int SpawnClamd(const PrivateClamd& clamd) {
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come, so the child checks for
    // itself.
    if (getppid() != parent) _exit(1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execl("/usr/sbin/clamd", "clamd", "-c", clamd.config.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  return pid;
}

}  // namespace

// Port 0 in the zeroed address lets the kernel choose, and getsockname reads the choice back.
int BindToFreeLoopbackPort(int fd) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

PrivateClamd StartClamd(const std::string& signatureFileName, const std::string& signatures,
                        const ClamdOptions& options) {
  std::string pattern = MakeScratchDirectory();
  if (pattern.empty()) throw std::runtime_error("mkdtemp failed");
  // clamd may run as another user than the test's files belong to.
  chmod(pattern.c_str(), 0755);
  PrivateClamd clamd{pattern, pattern + "/clamd.conf", pattern + "/clamd.sock", -1, 0};
  std::string tcp;
  if (options.tcp) {
    clamd.tcpPort = FreeTcpPort();
    tcp = "TCPSocket " + std::to_string(clamd.tcpPort) + "\nTCPAddr 127.0.0.1\n";
  }
  std::filesystem::create_directory(clamd.dir + "/db");
  WriteText(clamd.dir + "/db/" + signatureFileName, signatures);
  // clamd takes the first line of a setting, so the test's own come first.
  WriteText(clamd.config, options.moreConfig + "LocalSocket " + clamd.socket + "\nPidFile " + clamd.dir + "/clamd.pid\n" +
                              "DatabaseDirectory " + clamd.dir + "/db\nTemporaryDirectory " + clamd.dir + "\n" +
                              "LogFile " + clamd.dir + "/clamd.log\nForeground yes\nAlertExceedsMax yes\n" + tcp);
  // With Foreground yes clamd does not detach, so the forked pid stays the daemon's.
  clamd.pid = SpawnClamd(clamd);
  for (auto waited = 0ms; waited < 180s; waited += 50ms) {
    if (Answers(clamd.socket)) return clamd;
    if (Ended(clamd.pid)) {
      // The child is already reaped, so StopClamd must not signal this number.
      clamd.pid = -1;
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  // The log is read first because StopClamd deletes it with the directory.
  std::ifstream log(clamd.dir + "/clamd.log");
  std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  StopClamd(clamd);
  throw std::runtime_error("clamd did not start: " + said);
}

void StopClamd(PrivateClamd& clamd) {
  if (clamd.pid > 0) {
    kill(clamd.pid, SIGTERM);
    for (auto waited = 0ms; waited < 10s && !Ended(clamd.pid); waited += 20ms) std::this_thread::sleep_for(20ms);
    // True only if the child outlasted the 10 seconds; once reaped, its pid is gone.
    if (kill(clamd.pid, 0) == 0) {
      kill(clamd.pid, SIGKILL);
      waitpid(clamd.pid, nullptr, 0);
    }
    clamd.pid = -1;
  }
  RemoveScratchDirectory(clamd.dir);
}

// The same settings file leads clamdscan to this daemon's socket, and --fdpass hands over open
// files, so clamd needs no right to open them itself.
std::string ClamdscanCommand(const PrivateClamd& clamd) {
  return "/usr/bin/clamdscan -c '" + clamd.config + "' --fdpass --no-summary";
}
