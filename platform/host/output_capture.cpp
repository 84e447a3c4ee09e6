/*
 * Swaps descriptors 1 and 2 for a file and back, with duplicates of the old ones held in
 * CapturedOutput between the two calls.
 */
#include "platform/host/output_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/host/local_screen.h"

namespace host {

int CaptureOutput(const std::string& hostFile, CapturedOutput& captured) {
  FlushLocalScreen();
  int fd = open(hostFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return dos::ErrorFromErrno(errno);
  captured.savedOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  captured.savedErr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  int err = captured.savedOut < 0 || captured.savedErr < 0 ? errno : 0;
  // The copies dup2 makes lack close-on-exec, so an outside program inherits them.
  if (err == 0 && (dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0)) err = errno;
  close(fd);
  if (err != 0) RestoreOutput(captured);
  return err == 0 ? dos::kOk : dos::ErrorFromErrno(err);
}

void RestoreOutput(CapturedOutput& captured) {
  // Text still buffered belongs to the capture, so it must reach the file before the descriptors
  // move.
  FlushLocalScreen();
  if (captured.savedOut >= 0) {
    dup2(captured.savedOut, STDOUT_FILENO);
    close(captured.savedOut);
  }
  if (captured.savedErr >= 0) {
    dup2(captured.savedErr, STDERR_FILENO);
    close(captured.savedErr);
  }
  // Back at -1, a second restore only flushes.
  captured = CapturedOutput{};
}

}  // namespace host
