#include "platform/dos/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/durable_name.h"
#include "platform/dos/temp_files.h"

namespace dos {

namespace {

constexpr int kMaxLinkHops = 40;

std::string ParentOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that a chain of symbolic links ends at (which need not exist yet).
int FollowLinks(std::string& path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? kOk : ErrorFromErrno(errno);
    if (!S_ISLNK(info.st_mode)) return kOk;
    std::string link(static_cast<std::size_t>(info.st_size) + 256, '\0');
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return ErrorFromErrno(errno);
    link.resize(static_cast<std::size_t>(n));
    path = (!link.empty() && link[0] == '/') ? link : ParentOf(path) + "/" + link;
  }
  return kPathNotFound;  // a loop of links
}

// A new, empty temporary file beside the target, created with 0666 less
// the umask, locked while the save runs.
int CreateTemporary(int directory, const std::string& target, std::string& tempPath, int& fd) {
  std::string name;
  int error = CreateNamedTempFileAt(directory, ParentOf(target), 0666, fd, name);
  if (error == kFileNotFound) error = kPathNotFound;
  tempPath = error == kOk ? ParentOf(target) + "/" + name : std::string();  // nothing of ours to remove
  return error;
}

// Permission bits, owner and group of the file being replaced.
int KeepAttributes(int fd, const struct stat& old) {
  if (fchmod(fd, old.st_mode & 07777) != 0) return ErrorFromErrno(errno);
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return ErrorFromErrno(errno);
  return kOk;
}

// The whole block written; a short write is a full disk.
int WriteWhole(DosFile& file, const void* data, std::size_t size) {
  std::size_t written = 0;
  int error = WriteBlock(file, data, size, written);
  return error == kOk && written != size ? kShortWrite : error;
}

int WriteTemporary(int directory, const std::string& target, const struct stat* old, const void* data,
                   std::size_t size, std::string& tempPath, DosFile& file) {
  int error = CreateTemporary(directory, target, tempPath, file.fd);
  if (error != kOk) return error;
  if (old != nullptr) error = KeepAttributes(file.fd, *old);
  return error != kOk ? error : WriteWhole(file, data, size);
}

// A close that fails still leaves the target as it was. A second
// descriptor keeps the lock until the rename, so that no start that
// removes stale temporaries takes the file as one.
int CloseAndRename(DosFile& file, const std::string& tempPath, const std::string& target) {
  int lock = dup(file.fd);
  int error = CloseFile(file);
  if (error == kOk && rename(tempPath.c_str(), target.c_str()) != 0) error = ErrorFromErrno(errno);
  if (lock >= 0) close(lock);
  return error;
}

int WriteDevice(std::string_view dosPath, const void* data, std::size_t size) {
  DosFile file;
  int error = CreateFile(dosPath, file);
  if (error != kOk) return error;
  error = WriteWhole(file, data, size);
  int closeError = CloseFile(file);
  return error != kOk ? error : closeError;
}

}  // namespace

int ReplaceFileAtomically(std::string_view dosPath, const void* data, std::size_t size, NewName newName) {
  HostPath resolved = ResolveForCreate(dosPath, newName);
  if (resolved.error != kOk) return resolved.error;
  if (resolved.device != Device::None) return WriteDevice(dosPath, data, size);

  std::string target = resolved.path;
  int error = FollowLinks(target);
  if (error != kOk) return error;

  struct stat old {};
  bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return ErrorFromErrno(errno);
  if (exists && (!S_ISREG(old.st_mode) || IsReadOnly(old))) return kAccessDenied;

  std::string tempPath;
  DosFile file;
  int directory = open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that may be written but not read is still saved into; only
  // its flush after the rename is then left out.
  if (directory < 0 && errno == EACCES) directory = open(ParentOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : ErrorFromErrno(errno);
  error = WriteTemporary(directory, target, exists ? &old : nullptr, data, size, tempPath, file);
  if (error == kOk) error = NameDurably(file.fd, directory, [&] { return CloseAndRename(file, tempPath, target); });
  CloseFile(file);
  if (error != kOk && !tempPath.empty()) unlink(tempPath.c_str());
  ForgetPendingTempFile();
  close(directory);
  return error;
}

namespace {

int OpenLinkedFile(std::string_view dosPath, DosFile& file, bool forWriting) {
  HostPath resolved = ResolveExisting(dosPath);
  if (resolved.error != kOk) return resolved.error;
  if (resolved.device != Device::None) return OpenFile(dosPath, file);
  std::string target = resolved.path;
  int error = FollowLinks(target);
  if (error != kOk) return error;
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode) || (forWriting && IsReadOnly(info))) return kAccessDenied;
  int fd = open(target.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  file.fd = fd;
  file.device = Device::None;
  return kOk;
}

}  // namespace

void RemoveStaleSaveFilesBeside(std::string_view dosPath) {
  HostPath resolved = ResolveForCreate(dosPath, NewName::AsGiven);
  if (resolved.error != kOk || resolved.device != Device::None) return;
  std::string target = resolved.path;
  if (FollowLinks(target) != kOk) return;
  int directory = open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  RemoveStaleSaveFilesAt(directory);
  if (directory >= 0) close(directory);
}

int OpenFileFollowingLinks(std::string_view dosPath, DosFile& file) {
  return OpenLinkedFile(dosPath, file, true);
}

int OpenFileForReadingFollowingLinks(std::string_view dosPath, DosFile& file) {
  return OpenLinkedFile(dosPath, file, false);
}

}  // namespace dos
