// A program run on a real pseudo-terminal of a given size, with what it
// writes read back as it comes, so that it never blocks on a full terminal.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct PtyRun {
  int master = -1;
  pid_t child = -1;
  pid_t job = -1;      // the program itself, when run as a job (StartJobInPty)
  std::string output;  // everything the program wrote so far
};

// Starts program in an 80 x 25 (or rows x cols) terminal with TERM and the
// extra environment settings given.
PtyRun StartInPty(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                  int rows = 25, int cols = 80);

// Starts program as a shell starts a foreground job: in a process group of
// its own under a parent that waits for it, so that SIGTSTP really stops
// it (a session leader's group is orphaned, and the kernel drops its
// stops). The parent ends with the program's exit code, or 128 + signal.
PtyRun StartJobInPty(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                     int rows = 25, int cols = 80);

// Reads what the program writes until done() holds or the program ends;
// false after 20 seconds or at the end without done().
bool ReadUntil(PtyRun& run, const std::function<bool()>& done);
bool ReadUntilText(PtyRun& run, const std::string& text);
// Writes bytes to the program's terminal in one write.
bool SendToPty(const PtyRun& run, const std::string& bytes);
// Reads to the end and returns the wait status.
int WaitForEnd(PtyRun& run);
// The same within seconds; false (the program and its job killed) when it
// has not ended by then.
bool EndsWithin(PtyRun& run, int seconds, int& status);
