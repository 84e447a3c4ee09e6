#include "platform/dos/dos_move.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos/dir_cache.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/path_walk.h"

namespace dos {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLength = 12;

// The host directory a DOS directory names; 3 when it is missing or no
// directory, 15 for a drive that is not mapped.
int HostDirectoryOf(std::string_view dosDirectory, std::string& hostDir) {
  HostPath directory = ResolveExisting(dosDirectory.empty() ? std::string_view(".") : dosDirectory);
  if (directory.error == kFileNotFound || directory.device != Device::None) return kPathNotFound;
  if (directory.error != kOk) return directory.error;
  struct stat info {};
  if (stat(directory.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
  hostDir = directory.path;
  return kOk;
}

std::string RandomName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(getpid() + counter++ * 7919U);
  }
  std::string name(kTempNamePrefix);
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Every entry of the directory that equals hostName without regard to case.
std::vector<std::string> TwinsInDirectory(const std::string& hostDir, const std::string& hostName, int& error) {
  const DirNames* names = NamesOfDirectory(hostDir, error);
  if (names == nullptr) return {};
  return CaseTwinsOf(*names, UpperAscii(hostName));
}

// An entry that may be replaced: no directory, not read-only.
int ReplaceableEntry(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0) return errno == ENOENT ? kOk : ErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode) || IsReadOnly(info)) return kAccessDenied;
  return kOk;
}

// Data first on the disk, then the name: a crash never leaves an empty file
// under the destination name once the source is gone. Data the disk could
// not take (a write error reported only now) fails the move, so the source
// is kept.
int FlushToDisk(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return ErrorFromErrno(errno);
  int error = fsync(fd) == 0 ? kOk : ErrorFromErrno(errno);
  close(fd);
  return error;
}

}  // namespace

bool IsTempFileName(std::string_view hostName) { return hostName.starts_with(kTempNamePrefix); }

int CreateTempFileIn(std::string_view dosDirectory, DosFile& file, std::string& tempHostPath) {
  std::string hostDir;
  if (int error = HostDirectoryOf(dosDirectory, hostDir); error != kOk) return error;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = JoinHost(hostDir, RandomName());
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file = DosFile{fd, Device::None};
      tempHostPath = std::move(path);
      return kOk;
    }
    if (errno != EEXIST) return ErrorFromErrno(errno);
  }
  return kAccessDenied;
}

int PlaceTempFile(const std::string& tempHostPath, std::string_view dosDirectory, const std::string& hostName) {
  if (IsDirectoryReference(hostName) || hostName.find('/') != std::string::npos ||
      hostName.find('\0') != std::string::npos) {
    return kPathNotFound;
  }
  std::string hostDir;
  if (int error = HostDirectoryOf(dosDirectory, hostDir); error != kOk) return error;
  int error = kOk;
  std::vector<std::string> twins = TwinsInDirectory(hostDir, hostName, error);
  if (error != kOk) return error;
  std::string target = JoinHost(hostDir, hostName);
  if (int refused = ReplaceableEntry(target); refused != kOk) return refused;
  for (const std::string& twin : twins) {
    if (int refused = ReplaceableEntry(JoinHost(hostDir, twin)); refused != kOk) return refused;
  }
  if (int flushed = FlushToDisk(tempHostPath); flushed != kOk) return flushed;
  if (rename(tempHostPath.c_str(), target.c_str()) != 0) return ErrorFromErrno(errno);
  for (const std::string& twin : twins) {
    if (twin != hostName) unlink(JoinHost(hostDir, twin).c_str());
  }
  return kOk;
}

void DiscardTempFile(const std::string& tempHostPath) {
  if (!tempHostPath.empty()) unlink(tempHostPath.c_str());
}

}  // namespace dos
