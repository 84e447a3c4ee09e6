#include "platform/dos/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace dos {

namespace {

int OpenHost(std::string_view dosPath, int flags, DosFile& file, bool create) {
  HostPath target = create ? ResolveForCreate(dosPath) : ResolveExisting(dosPath);
  if (target.error != 0) return target.error;
  int fd = open(target.path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorFromErrno(errno);
  file.fd = fd;
  file.device = Device::None;
  return kOk;
}

}  // namespace

int OpenFile(std::string_view dosPath, DosFile& file) {
  return OpenHost(dosPath, O_RDWR, file, false);
}

int CreateFile(std::string_view dosPath, DosFile& file) {
  return OpenHost(dosPath, O_RDWR | O_CREAT | O_TRUNC, file, true);
}

int ReadBlock(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    ssize_t n = read(file.fd, static_cast<char*>(buffer) + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kOk;
}

int WriteBlock(DosFile& file, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  while (written < count) {
    ssize_t n = write(file.fd, static_cast<const char*>(buffer) + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) return kShortWrite;
    written += static_cast<std::size_t>(n);
  }
  return kOk;
}

int SeekFile(DosFile& file, std::uint64_t position) {
  if (lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0) return ErrorFromErrno(errno);
  return kOk;
}

int FileSize(DosFile& file, std::uint64_t& size) {
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return ErrorFromErrno(errno);
  size = static_cast<std::uint64_t>(info.st_size);
  return kOk;
}

int CloseFile(DosFile& file) {
  if (file.fd < 0) return kOk;
  int rc = close(file.fd);
  file.fd = -1;
  return rc == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace dos
