// Runs as a checker would, for tests that signal a whole process:
//   host_helper idle                  waits for a signal
//   host_helper child PIDFILE         runs a program that writes its pid to
//                                     PIDFILE and sleeps, then /bin/true,
//                                     printing each status
//   host_helper lock DIR MARKER       locks DIR, creates MARKER, exits
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/host/break_handling.h"
#include "platform/host/dir_lock.h"
#include "platform/host/run_program.h"

namespace {

void PrintStatus(const host::ProgramRun& run) {
  std::printf("status %d\n", run.status);
  std::fflush(stdout);
}

int RunChildThenTrue(const std::string& pidFile) {
  PrintStatus(host::RunHostProgram("/bin/sh", {"-c", "echo $$ > \"$1.new\"; mv \"$1.new\" \"$1\"; exec sleep 1000",
                                               "sh", pidFile}));
  PrintStatus(host::RunHostProgram("/bin/true", {}));
  return 0;
}

int LockAndMark(const std::string& directory, const std::string& marker) {
  host::DirectoryLock lock;
  if (host::LockDirectory(directory, lock) != 0) return 1;
  std::ofstream(marker) << "locked";
  host::UnlockDirectory(lock);
  return 0;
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
  if (mode == "lock" && argc == 4) return LockAndMark(argv[2], argv[3]);
  return 2;
}
