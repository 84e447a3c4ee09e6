#include "platform/dos/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/proc_path.h"
#include "platform/dos/rename_at.h"

namespace dos {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLength = 12;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The named temporary in use, for the signal handler.
char pendingPath[PATH_MAX];
volatile std::sig_atomic_t pendingSet = 0;

void SetPending(const HeldDir& directory, const std::string& name) {
  std::string path = directory.hostPath + "/" + name;
  if (path.size() >= sizeof pendingPath) return;
  pendingSet = 0;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingSet = 1;
}

void ClearPending() { pendingSet = 0; }

std::string RandomName() {
  unsigned char bytes[kRandomLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(getpid() + counter++ * 7919U);
  }
  std::string name(kTempNamePrefix);
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Anonymous files are named through /proc; without it they cannot be.
bool AnonymousFilesCanBeNamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

int LinkAnonymous(const DosFile& file, const HeldDir& directory, const std::string& name) {
  if (linkat(AT_FDCWD, ProcPath(file.fd).c_str(), directory.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return kOk;
  return errno == EEXIST ? kFileExists : ErrorFromErrno(errno);
}

// Another checker's temporary file is locked for as long as it is in use.
void RemoveIfUnused(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    unlinkat(dirFd, name, 0);
  }
  close(fd);
}

}  // namespace

bool IsTempFileName(std::string_view hostName) {
  if (!hostName.starts_with(kTempNamePrefix) || hostName.size() != kTempNamePrefix.size() + kRandomLength) {
    return false;
  }
  std::string_view random = hostName.substr(kTempNamePrefix.size());
  return random.find_first_not_of(kLetters) == std::string_view::npos;
}

int CreateNamedTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp) {
  if (directory.error != kOk) return directory.error;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = RandomName();
    int fd = openat(directory.fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX | LOCK_NB);
      SetPending(directory, name);
      file = DosFile{fd, Device::None};
      temp.name = std::move(name);
      return kOk;
    }
    if (errno != EEXIST) return ErrorFromErrno(errno);
  }
  return kAccessDenied;
}

int CreateTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp) {
  if (directory.error != kOk) return directory.error;
  if (AnonymousFilesCanBeNamed()) {
    int fd = openat(directory.fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file = DosFile{fd, Device::None};
      temp.name.clear();
      return kOk;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return ErrorFromErrno(errno);
  }
  return CreateNamedTempFileIn(directory, file, temp);
}

int NameTempFile(const DosFile& file, const TempFile& temp, const HeldDir& directory, const std::string& name,
                 bool replace) {
  if (!temp.name.empty()) {
    int error = RenameAt(directory.fd, temp.name.c_str(), directory.fd, name.c_str(), replace);
    if (error == kOk) ClearPending();
    return error;
  }
  if (replace) unlinkat(directory.fd, name.c_str(), 0);
  return LinkAnonymous(file, directory, name);
}

void DiscardTempFile(DosFile& file, TempFile& temp, const HeldDir& directory) {
  if (!temp.name.empty()) {
    unlinkat(directory.fd, temp.name.c_str(), 0);
    ClearPending();
    temp.name.clear();
  }
  CloseFile(file);
}

void RemoveStaleTempFiles(const HeldDir& directory) {
  if (directory.error != kOk) return;
  int fd = openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (listing == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    if (IsTempFileName(entry->d_name)) RemoveIfUnused(directory.fd, entry->d_name);
  }
  closedir(listing);
}

void RemovePendingTempFile() {
  if (pendingSet) unlink(pendingPath);
}

}  // namespace dos
