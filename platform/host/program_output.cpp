/*
 * Moves a program's output from a pipe through a stateful filter to the local screen, one read at
 * a time. The write end must be closed here once the program has its own copy, as read reports the
 * end of the output only when no writer is left. A closed end is set to -1, which also ends the
 * loop in FinishProgramOutput.
 */
#include "platform/host/program_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/local_screen.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 65536;

void CloseFd(int& fd) {
  if (fd < 0) return;
  close(fd);
  fd = -1;
}

// Also writes the lead byte the filter may still hold, which would otherwise be lost.
void CloseReadEnd(ProgramOutput& output) {
  CloseFd(output.readEnd);
  WriteLocalScreen(FinishScreenText(output.filter));
}

}  // namespace

int OpenProgramOutput(ProgramOutput& output) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return errno;
  output.readEnd = ends[0];
  output.writeEnd = ends[1];
  return 0;
}

void CloseWriteEnd(ProgramOutput& output) { CloseFd(output.writeEnd); }

void CopyProgramOutput(ProgramOutput& output) {
  char buffer[kReadSize];
  ssize_t got = 0;
  // A read interrupted by a signal is repeated, so that it is not taken for the end of the output.
  while ((got = read(output.readEnd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    WriteLocalScreen(FilterScreenText(output.filter, std::string_view(buffer, static_cast<std::size_t>(got))));
  } else {
    CloseReadEnd(output);
  }
}

void FinishProgramOutput(ProgramOutput& output, std::chrono::milliseconds budget) {
  CloseWriteEnd(output);
  Clock::time_point deadline = Clock::now() + budget;
  while (output.readEnd >= 0) {
    // Cut down to whole milliseconds: with a budget of 0 the pipe is closed without a read.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    struct pollfd wanted {output.readEnd, POLLIN, 0};
    if (poll(&wanted, 1, static_cast<int>(left)) > 0) CopyProgramOutput(output);
  }
  if (output.readEnd >= 0) CloseReadEnd(output);
}

}  // namespace host
