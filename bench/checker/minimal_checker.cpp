// The least a correct checker does for each upload, the yardstick of the
// checker's own cost: stat the upload, scan it, write one line to the
// screen and one to the log (opened for appending), and rename the upload
// into the upload directory. A scanner program is started with the upload's
// path, with a pipe for its output, which is read to the end before the
// program is waited for; a scanner "clamd:SOCKET" is clamd itself, asked
// on a connection of its own (zSCAN with the path) and its reply read. At
// its end it writes its own CPU seconds (user and system, a scanner
// program's not counted) to CPU_FILE.
//
//   bench/minimal_checker CPU_FILE LOG UPLOAD_DIR SCANNER [ARG...] -- UPLOAD...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Scan(std::vector<char*> argv, char* upload) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  argv.push_back(upload);
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  char buffer[16384];
  while (err == 0 && read(ends[0], buffer, sizeof buffer) > 0) {
  }
  close(ends[0]);
  int status = -1;
  if (err == 0) waitpid(pid, &status, 0);
  return status;
}

int AskClamd(const char* socketPath, const char* upload) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
  std::string request = std::string("zSCAN ") + upload;
  request.push_back('\0');
  char reply[4096];
  ssize_t got = -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    got = read(fd, reply, sizeof reply);
  }
  close(fd);
  return got > 0 && std::string_view(reply, strnlen(reply, static_cast<std::size_t>(got))).ends_with(": OK") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  int log = open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  std::string uploadDir = argv[3];
  std::vector<char*> scanner;
  int at = 4;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) scanner.push_back(argv[at]);
  for (++at; at < argc; ++at) {
    struct stat info {};
    if (stat(argv[at], &info) != 0) continue;
    std::string_view first = scanner.empty() ? "" : scanner[0];
    int status = first.starts_with("clamd:") ? AskClamd(scanner[0] + 6, argv[at]) : Scan(scanner, argv[at]);
    std::string line = std::string(argv[at]) + (status == 0 ? " passed\n" : " FAILED\n");
    if (write(1, line.data(), line.size()) < 0 || write(log, line.data(), line.size()) < 0) return 1;
    const char* base = std::strrchr(argv[at], '/');
    std::string target = uploadDir + "/" + (base == nullptr ? argv[at] : base + 1);
    if (status == 0) rename(argv[at], target.c_str());
  }
  FILE* cpu = std::fopen(argv[1], "w");
  if (cpu != nullptr) {
    std::fprintf(cpu, "%.6f\n", OwnCpuSeconds());
    std::fclose(cpu);
  }
  return 0;
}
