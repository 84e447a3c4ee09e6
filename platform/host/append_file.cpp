/*
 * Keeps a file open for appending and sends each line to whatever file bears its name at that
 * moment. OpenAppendFile stores the descriptor, the path made absolute and the identity of the
 * opened file. AppendLine compares that identity with the path's before it writes, and reopens by
 * name when they differ or the path can't be looked up.
 */
#include "platform/host/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_id.h"

namespace host {
namespace {

int OpenForAppending(const std::string& hostPath) {
  return open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
}

dos::FileId IdOfOpen(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? dos::IdOf(info) : dos::FileId{};
}

// After a rotation (the file renamed or removed) the lines go to the file
// of the name, made anew.
int FollowRename(AppendFile& file) {
  struct stat named {};
  if (stat(file.hostPath.c_str(), &named) == 0 && dos::IdOf(named) == file.opened) return dos::kOk;
  int fd = OpenForAppending(file.hostPath);
  // The new file is opened before the old one is closed, so a failure here leaves the old
  // descriptor in place and the next line tries again.
  if (fd < 0) return dos::ErrorFromErrno(errno);
  close(file.fd);
  file.fd = fd;
  file.opened = IdOfOpen(fd);
  return dos::kOk;
}

// The checker changes directories while it runs.
std::string FromRoot(const std::string& hostPath) {
  if (hostPath.starts_with("/")) return hostPath;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + hostPath : hostPath;
}

}  // namespace

int OpenAppendFile(const std::string& hostPath, AppendFile& file) {
  int fd = OpenForAppending(hostPath);
  if (fd < 0) return errno;
  file.fd = fd;
  file.hostPath = FromRoot(hostPath);
  file.opened = IdOfOpen(fd);
  return 0;
}

int AppendLine(AppendFile& file, std::string_view line) {
  if (int code = FollowRename(file); code != dos::kOk) return code;
  ssize_t written = 0;
  do {
    written = write(file.fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return dos::ErrorFromErrno(errno);
  // The rest of a short write is not sent: another process's line could land in between.
  return static_cast<std::size_t>(written) == line.size() ? dos::kOk : dos::kShortWrite;
}

void CloseAppendFile(AppendFile& file) {
  if (file.fd >= 0) close(file.fd);
  file = AppendFile{};
}

}  // namespace host
