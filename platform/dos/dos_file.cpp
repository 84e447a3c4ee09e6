/*
 * Carries out DOS file operations on host descriptors and on the devices NUL and CON. Opening by
 * DOS path resolves the path and goes through OpenHost, which fills in a DosFile; the later calls
 * look at its device first. NUL reads as empty and swallows writes, CON uses standard input and
 * output, and seeking, sizing, truncating or locking a device succeeds without effect. Failures
 * come back as DOS error numbers, and block transfers also report how many bytes got through.
 */
#include "platform/dos/dos_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"

namespace dos {

namespace {

constexpr int kScreen = 1;
constexpr int kKeyboard = 0;

// NUL and CON are served here; the other devices cannot be opened as files.
int OpenDevice(Device device, DosFile& file) {
  if (device != Device::Nul && device != Device::Con) return kAccessDenied;
  // No descriptor of its own, so CloseFile has nothing to close and the standard streams stay
  // open.
  file.fd = -1;
  file.device = device;
  return kOk;
}

// Links are never followed and read-only files are never opened for
// writing, whoever runs the program.
int RefuseEntry(const std::string& path) {
  struct stat info {};
  // A missing entry passes, since the open that follows may be meant to create it; if not, that
  // open reports the error.
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? kOk : ErrorFromErrno(errno);
  if (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode) || IsReadOnly(info)) return kAccessDenied;
  return kOk;
}

// Opened without blocking (a FIFO or a line waiting for its carrier), then
// switched to blocking transfers.
int OpenHost(const HostPath& target, int flags, DosFile& file) {
  if (target.error != kOk) return target.error;
  if (target.device != Device::None) return OpenDevice(target.device, file);
  int refused = RefuseEntry(target.path);
  if (refused != kOk) return refused;
  // O_NOFOLLOW still refuses a link put in place after the check above. Without O_NONBLOCK the
  // open itself could hang on a serial line.
  int fd = open(target.path.c_str(), flags | O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  // When creating, ENOENT means that a directory on the way is missing, hence 3 (path) and not 2
  // (file).
  if (fd < 0) return errno == ENOENT && (flags & O_CREAT) ? kPathNotFound : ErrorFromErrno(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  file.device = Device::None;
  return kOk;
}

// A write beyond the file-size limit then fails with EFBIG (disk full)
// instead of ending the process.
void IgnoreFileSizeSignal() {
  // The initialiser runs on the first call only; the setting then holds for the whole process.
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

int DescriptorOf(const DosFile& file, int forDevice) {
  return file.device == Device::Con ? forDevice : file.fd;
}

}  // namespace

int OpenFile(std::string_view dosPath, DosFile& file) {
  return OpenHost(ResolveExisting(dosPath), 0, file);
}

int OpenFileForAppend(std::string_view dosPath, DosFile& file) {
  return OpenHost(ResolveExisting(dosPath), O_APPEND, file);
}

int CreateFileForAppend(std::string_view dosPath, DosFile& file) {
  IgnoreFileSizeSignal();
  return OpenHost(ResolveForCreate(dosPath), O_CREAT | O_APPEND, file);
}

// Empty for a device or a failed resolution, which FollowRenamedFile takes as nothing to follow.
std::string AppendPathOf(std::string_view dosPath) {
  HostPath target = ResolveForCreate(dosPath);
  return target.error == kOk && target.device == Device::None ? target.path : "";
}

// Keeps an append file on its path: once the path leads to another file or to none, as after a log
// is renamed away, the file there is opened or created instead. `opened` carries the identity of
// the open file from call to call and is filled in on first use.
int FollowRenamedFile(DosFile& file, const std::string& hostPath, FileId& opened) {
  if (file.device != Device::None || hostPath.empty()) return kOk;
  struct stat info {};
  if (opened == FileId{} && fstat(file.fd, &info) == 0) opened = IdOf(info);
  if (stat(hostPath.c_str(), &info) == 0 && IdOf(info) == opened) return kOk;
  DosFile fresh;
  // The new file is opened before the old one is closed, so on failure the caller keeps a working
  // file.
  int code = OpenHost(HostPath{kOk, hostPath, Device::None}, O_CREAT | O_APPEND, fresh);
  if (code != kOk) return code;
  close(file.fd);
  file = fresh;
  opened = fstat(file.fd, &info) == 0 ? IdOf(info) : FileId{};
  return kOk;
}

int CreateFile(std::string_view dosPath, DosFile& file) {
  IgnoreFileSizeSignal();
  return OpenHost(ResolveForCreate(dosPath), O_CREAT | O_TRUNC, file);
}

// Opens for reading only and skips RefuseEntry, so unlike OpenFile it accepts files without write
// permission.
int OpenEntryForReading(const HeldDir& directory, std::string_view hostName, DosFile& file) {
  if (directory.error != kOk) return directory.error;
  int fd = openat(directory.fd, std::string(hostName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? kFileNotFound : ErrorFromErrno(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = DosFile{fd, Device::None};
  return kOk;
}

int DeleteEntry(const HeldDir& directory, std::string_view hostName) {
  if (directory.error != kOk) return directory.error;
  // With flags 0 unlinkat removes no directories.
  if (unlinkat(directory.fd, std::string(hostName).c_str(), 0) == 0) return kOk;
  return errno == ENOENT ? kFileNotFound : ErrorFromErrno(errno);
}

// Copies inside the kernel from the current position of both files. kNotSameDevice with `copied`
// at 0 tells the caller that this way is not available for the pair.
int CopyFileData(DosFile& from, DosFile& to, std::uint64_t size, std::uint64_t& copied) {
  copied = 0;
  if (from.device != Device::None || to.device != Device::None) return kNotSameDevice;
  IgnoreFileSizeSignal();
  // The most Linux moves in one sendfile call. A copy of 0xC0000000 bytes asks for 0x7ffff000
  // first, and if all of it goes through, for the remaining 0x40001000.
  constexpr std::uint64_t kMostPerCall = 0x7ffff000;
  while (copied < size) {
    std::uint64_t left = size - copied;
    ssize_t n = sendfile(to.fd, from.fd, nullptr, static_cast<std::size_t>(left < kMostPerCall ? left : kMostPerCall));
    if (n < 0 && errno == EINTR) continue;
    // Only before the first byte, while the caller can still copy by other means from the start;
    // later the same errno counts as a real failure.
    if (n < 0 && (errno == EINVAL || errno == ENOSYS) && copied == 0) return kNotSameDevice;
    if (n < 0) return ErrorFromErrno(errno);
    // The source ended before `size` bytes were reached.
    if (n == 0) return kShortRead;
    copied += static_cast<std::uint64_t>(n);
  }
  return kOk;
}

int IdOfFile(const DosFile& file, FileId& id) {
  struct stat info {};
  if (file.device != Device::None || fstat(file.fd, &info) != 0) return kInvalidHandle;
  id = IdOf(info);
  return kOk;
}

int ReadBlock(DosFile& file, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (file.device == Device::Nul) return kOk;
  int fd = DescriptorOf(file, kKeyboard);
  // Pipes and terminals may deliver less than asked, so reading goes on until the block is full or
  // the input ends. If 300 of 512 bytes come before the end, `got` is 300 and the result is still
  // kOk.
  while (got < count) {
    ssize_t n = read(fd, static_cast<char*>(buffer) + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return kOk;
}

int WriteBlock(DosFile& file, const void* buffer, std::size_t count, std::size_t& written) {
  written = 0;
  if (file.device == Device::Nul) {
    written = count;
    return kOk;
  }
  IgnoreFileSizeSignal();
  int fd = DescriptorOf(file, kScreen);
  while (written < count) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    // Without this a write that accepts nothing would repeat forever.
    if (n == 0) return kShortWrite;
    written += static_cast<std::size_t>(n);
  }
  return kOk;
}

int SeekFile(DosFile& file, std::uint64_t position) {
  if (file.device != Device::None) return kOk;
  if (lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0) return ErrorFromErrno(errno);
  return kOk;
}

int FileSize(DosFile& file, std::uint64_t& size) {
  size = 0;
  if (file.device != Device::None) return kOk;
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return ErrorFromErrno(errno);
  size = static_cast<std::uint64_t>(info.st_size);
  return kOk;
}

int CloseFile(DosFile& file) {
  file.device = Device::None;
  if (file.fd < 0) return kOk;
  int rc = close(file.fd);
  // Cleared even when close fails, since Linux has released the number by then and another open
  // may reuse it; a second CloseFile does nothing.
  file.fd = -1;
  return rc == 0 ? kOk : ErrorFromErrno(errno);
}

int TruncateFile(DosFile& file, std::uint64_t size) {
  if (file.device != Device::None) return kOk;
  return ftruncate(file.fd, static_cast<off_t>(size)) == 0 ? kOk : ErrorFromErrno(errno);
}

int LockFile(DosFile& file) {
  if (file.device != Device::None) return kOk;
  // Waits until the lock is free; a signal that interrupts the wait only starts it again.
  while (flock(file.fd, LOCK_EX) != 0) {
    if (errno != EINTR) return ErrorFromErrno(errno);
  }
  return kOk;
}

void UnlockFile(DosFile& file) {
  if (file.device == Device::None) flock(file.fd, LOCK_UN);
}

}  // namespace dos
