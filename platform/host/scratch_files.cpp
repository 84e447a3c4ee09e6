/*
 * Makes, fills, reads and removes files and directories for short use. The functions share no
 * state: the caller keeps the path that MakeScratchDirectory gives and passes it to
 * RemoveScratchDirectory at the end. Removal reports no failure.
 */
#include "platform/host/scratch_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos_error.h"
#include "platform/host/write_all.h"

namespace host {

int MakeScratchDirectory(std::string& path) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mervock-self-test-XXXXXX";
  // mkdtemp writes the final name over the X characters in place, so the path is handed out only
  // after it succeeds.
  if (mkdtemp(pattern.data()) == nullptr) return dos::ErrorFromErrno(errno);
  path = pattern;
  return dos::kOk;
}

void RemoveScratchDirectory(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

int MakeHostDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0700) == 0 ? dos::kOk : dos::ErrorFromErrno(errno);
}

int WriteScratchFile(const std::string& path, std::string_view bytes, std::uint64_t zeros) {
  // With O_EXCL a name that already exists is an error, so no earlier file is overwritten.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return dos::ErrorFromErrno(errno);
  int err = WriteAll(fd, bytes);
  int code = err == 0 ? dos::kOk : dos::ErrorFromErrno(err);
  // ftruncate takes the full length, not the part to add: 3 bytes and 5 zeros give a size of 8.
  if (code == dos::kOk && zeros > 0 && ftruncate(fd, static_cast<off_t>(bytes.size() + zeros)) != 0) {
    code = dos::ErrorFromErrno(errno);
  }
  // close can report a write error that came late; an earlier error takes precedence.
  if (close(fd) != 0 && code == dos::kOk) code = dos::ErrorFromErrno(errno);
  return code;
}

std::optional<std::string> ReadScratchFile(const std::string& path, std::size_t limit) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t got = 0;
  // One read may return less than was asked for, so reading goes on up to the limit or the end of
  // the file.
  while (got < limit) {
    ssize_t n = read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace host
