#include "platform/host/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace host {

int OpenAppendFile(const std::string& hostPath, AppendFile& file) {
  int fd = open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  file.fd = fd;
  file.hostPath = hostPath;
  return 0;
}

int AppendLine(const AppendFile& file, std::string_view line) {
  ssize_t written = 0;
  do {
    written = write(file.fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return dos::ErrorFromErrno(errno);
  return static_cast<std::size_t>(written) == line.size() ? dos::kOk : dos::kShortWrite;
}

void CloseAppendFile(AppendFile& file) {
  if (file.fd >= 0) close(file.fd);
  file = AppendFile{};
}

}  // namespace host
