// Runs as a checker would, for tests that signal a whole process:
//   host_helper idle                  waits for a signal
//   host_helper child PIDFILE         runs a program that writes its pid to
//                                     PIDFILE and sleeps, then /bin/true,
//                                     printing each status
//   host_helper lock DIR MARKER       locks DIR, creates MARKER, exits
//   host_helper screen MARKER         once MARKER exists writes two screen
//                                     lines, then ends itself with SIGTERM
//   host_helper tty PTY PIDFILE       with PTY as its terminal (and standard
//                                     input) runs a program that asks it
//                                     and its input, then the one of "child"
//   host_helper temp DIR              makes a move's named temporary file in
//                                     DIR and waits for a signal
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/temp_files.h"
#include "platform/host/break_handling.h"
#include "platform/host/dir_lock.h"
#include "platform/host/local_screen.h"
#include "platform/host/run_program.h"

namespace {

void PrintStatus(const host::ProgramRun& run) {
  std::printf("status %d\n", run.status);
  std::fflush(stdout);
}

void RunSleeper(const std::string& pidFile) {
  PrintStatus(host::RunHostProgram("/bin/sh", {"-c", "echo $$ > \"$1.new\"; mv \"$1.new\" \"$1\"; exec sleep 1000",
                                               "sh", pidFile}));
}

int RunChildThenTrue(const std::string& pidFile) {
  RunSleeper(pidFile);
  PrintStatus(host::RunHostProgram("/bin/true", {}));
  return 0;
}

int WriteScreenThenBreak(const std::string& marker) {
  while (access(marker.c_str(), F_OK) != 0) usleep(1000);
  host::WriteLocalScreen("Scanning FILE.ZIP, please wait...");
  host::WriteLocalScreen("\n12/22/26 13:40 FILE.ZIP passed\n");
  raise(SIGTERM);
  return 0;
}

// A new session whose controlling terminal is the pseudo-terminal.
int OnTerminal(const std::string& pty, const std::string& pidFile) {
  if (setsid() < 0) return 1;
  int fd = open(pty.c_str(), O_RDWR);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) return 1;
  host::ProgramRun asker = host::RunHostProgram(
      "/bin/sh", {"-c", "if true </dev/tty; then exit 10; fi 2>/dev/null; if read line; then exit 11; fi; exit 0"});
  PrintStatus(asker);
  RunSleeper(pidFile);
  return 0;
}

int LockAndMark(const std::string& directory, const std::string& marker) {
  dos::HeldDir held;
  host::DirectoryLock lock;
  if (dos::HoldDirectory(directory, held) != 0 || host::LockHeldDirectory(held, lock) != 0) return 1;
  std::ofstream(marker) << "locked";
  host::UnlockDirectory(lock);
  return 0;
}

int HoldTempFile(const std::string& directory) {
  dos::HeldDir held;
  dos::DosFile file;
  dos::TempFile temp;
  if (dos::HoldDirectory(directory, held) != 0 || dos::CreateNamedTempFileIn(held, file, temp) != 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  host::InstallBreakHandlers();
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "idle") {
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (mode == "child" && argc == 3) return RunChildThenTrue(argv[2]);
  if (mode == "screen" && argc == 3) return WriteScreenThenBreak(argv[2]);
  if (mode == "tty" && argc == 4) return OnTerminal(argv[2], argv[3]);
  if (mode == "lock" && argc == 4) return LockAndMark(argv[2], argv[3]);
  if (mode == "temp" && argc == 3) return HoldTempFile(argv[2]);
  return 2;
}
