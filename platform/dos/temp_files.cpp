/*
 * Creates temporary files, gives them their final name or discards them, and sweeps up those left
 * behind. An empty TempFile name marks an anonymous file, and naming and discarding choose their
 * way by it. A named file is locked through its descriptor, which the sweep tests, and its path is
 * recorded in pendingPath for the signal handler until it is renamed or discarded. There is room
 * for one such path, so a second named file takes the place of the first.
 */
#include "platform/dos/temp_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dir_entries.h"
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

void SetPending(const std::string& dirPath, const std::string& name) {
  std::string path = dirPath + "/" + name;
  if (path.size() >= sizeof pendingPath) return;
  // The flag is down while the bytes change, so that a handler never unlinks a half-copied path.
  pendingSet = 0;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingSet = 1;
}

std::string RandomName() {
  unsigned char bytes[kRandomLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes, the process id and a running counter make the names differ; a clash is
    // caught by O_EXCL at the create.
    static unsigned counter = 0;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(getpid() + counter++ * 7919U);
  }
  std::string name(kTempNamePrefix);
  // The size less one leaves out the terminating NUL, so the index runs from 0 to 35: byte 40
  // gives 4, the letter e.
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Anonymous files are named through /proc; without it they cannot be.
bool AnonymousFilesCanBeNamed() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

int LinkAnonymous(const DosFile& file, const HeldDir& directory, const std::string& name) {
  // The /proc entry is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file and
  // not the entry itself.
  if (linkat(AT_FDCWD, ProcPath(file.fd).c_str(), directory.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return kOk;
  return errno == EEXIST ? kFileExists : ErrorFromErrno(errno);
}

// A remover of stale files may have taken the name away between the create
// and the lock: the file is ours only while the name still leads to it.
bool StillNamed(int dirFd, const std::string& name, int fd) {
  struct stat byName {};
  struct stat open {};
  return fstatat(dirFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// Another program's temporary file is locked for as long as it is in use.
void RemoveIfUnused(int dirFd, const char* name) {
  // O_NONBLOCK keeps a FIFO of a matching name from stalling the sweep.
  int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  // The lock is held across the unlink: a maker that has created the file but not yet locked it
  // finds either the lock taken or the name gone, and tries another name.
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

// Signals are held back from the create to the moment the signal handler
// knows the name, so that no signal between the two leaves the file.
int CreateNamedTempFileAt(int dirFd, const std::string& dirPath, unsigned mode, int& fd, std::string& name) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  // kAccessDenied doubles as the mark to keep trying and as the result once all attempts are
  // spent; a different error ends the loop.
  int error = kAccessDenied;
  for (int attempt = 0; attempt < kNameAttempts && error == kAccessDenied; ++attempt) {
    name = RandomName();
    fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno != EEXIST) error = ErrorFromErrno(errno);
      continue;
    }
    // Held already, the file is a remover's to unlink; on a file system
    // without locks it is used unlocked.
    bool takenByRemover = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!takenByRemover && StillNamed(dirFd, name, fd)) {
      SetPending(dirPath, name);
      error = kOk;
    } else {
      close(fd);
    }
  }
  if (error != kOk) {
    // The last attempt may have left a closed descriptor's number and a name that is not ours; an
    // empty name also keeps DiscardTempFile from unlinking it.
    fd = -1;
    name.clear();
  }
  // The caller's own mask comes back, and a signal held until now finds the path already recorded.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return error;
}

void ForgetPendingTempFile() { pendingSet = 0; }

int CreateNamedTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp) {
  if (directory.error != kOk) return directory.error;
  int fd = -1;
  int error = CreateNamedTempFileAt(directory.fd, directory.hostPath, 0600, fd, temp.name);
  if (error == kOk) file = DosFile{fd, Device::None};
  return error;
}

int CreateTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp) {
  if (directory.error != kOk) return directory.error;
  // An anonymous file is made only where NameTempFile can later link it through /proc.
  if (AnonymousFilesCanBeNamed()) {
    int fd = openat(directory.fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file = DosFile{fd, Device::None};
      temp.name.clear();
      return kOk;
    }
    // These are the answers of a kernel or file system without O_TMPFILE, and lead to a named
    // file; another failure, such as a full disk, is returned.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return ErrorFromErrno(errno);
  }
  return CreateNamedTempFileIn(directory, file, temp);
}

int NameTempFile(const DosFile& file, const TempFile& temp, const HeldDir& directory, const std::string& name,
                 bool replace) {
  if (!temp.name.empty()) {
    int error = RenameAt(directory.fd, temp.name.c_str(), directory.fd, name.c_str(), replace);
    // After a failed rename the path stays recorded, since the temporary name is still there to
    // remove.
    if (error == kOk) ForgetPendingTempFile();
    return error;
  }
  // A link never replaces, so the existing entry has to go first. The result needs no check: an
  // entry that is still there makes the link fail with EEXIST.
  if (replace) unlinkat(directory.fd, name.c_str(), 0);
  return LinkAnonymous(file, directory, name);
}

void DiscardTempFile(DosFile& file, TempFile& temp, const HeldDir& directory) {
  if (!temp.name.empty()) {
    // The name goes before the record of it, so a signal between the two only repeats the unlink.
    // An anonymous file has no name to remove and vanishes with the close.
    unlinkat(directory.fd, temp.name.c_str(), 0);
    ForgetPendingTempFile();
    temp.name.clear();
  }
  CloseFile(file);
}

namespace {

void RemoveUnusedMatching(int dirFd, bool (*matches)(std::string_view)) {
  // A fresh descriptor has its own read position, so dirFd's is not moved. The names are gathered
  // before the first removal, which therefore cannot disturb the reading.
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<std::string> names;
  NamesFrom(fd, names);
  close(fd);
  for (const std::string& name : names) {
    if (matches(name)) RemoveIfUnused(dirFd, name.c_str());
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool EndsWithCfg(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  // Setting bit 0x20 turns an ASCII capital into its small letter: 'C' is 0x43 and becomes 0x63.
  return ext[0] == '.' && (ext[1] | 0x20) == 'c' && (ext[2] | 0x20) == 'f' && (ext[3] | 0x20) == 'g';
}

bool IsStaleSaveCandidate(std::string_view name) { return IsTempFileName(name) || IsOldSaveTempName(name); }

}  // namespace

void RemoveStaleTempFiles(const HeldDir& directory) {
  if (directory.error == kOk) RemoveUnusedMatching(directory.fd, IsTempFileName);
}

bool IsOldSaveTempName(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  // Example: ".A.CFG.120.7.tmp" without its suffix loses "7", then "120", and leaves ".A.CFG".
  for (int number = 0; number < 2; ++number) {  // the counter, then the process id
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !AllDigits(name.substr(dot + 1))) return false;
    name = name.substr(0, dot);
  }
  // Five characters would be the leading dot and a bare ".CFG", with no name before the extension.
  return name.size() > 5 && EndsWithCfg(name);
}

void RemoveStaleSaveFilesAt(int dirFd) {
  if (dirFd >= 0) RemoveUnusedMatching(dirFd, IsStaleSaveCandidate);
}

void RemovePendingTempFile() {
  // Only the flag, the fixed buffer and unlink are used, with no allocation, because this can run
  // inside a signal handler.
  if (pendingSet) unlink(pendingPath);
}

}  // namespace dos
