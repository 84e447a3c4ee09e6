#include "platform/dos/unpacked_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_walk.h"
#include "platform/dos/proc_path.h"
#include "platform/dos/tree_walk.h"

namespace dos {
namespace {

constexpr mode_t kModeBits = 07777;

// Sets the mode of what the descriptor (opened with O_PATH) names.
int SetMode(int fd, mode_t mode) { return chmod(ProcPath(fd).c_str(), mode) == 0 ? 0 : errno; }

// A regular file gets read for its owner and must then open for reading.
// It is reached through a descriptor that did not follow a link, so a link
// put in its place in between is never followed.
int MakeFileReadable(int directoryFd, const std::string& name) {
  int fd = openat(directoryFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat now {};
  int err = fstat(fd, &now) == 0 ? 0 : errno;
  if (err == 0 && S_ISREG(now.st_mode) && (now.st_mode & S_IRUSR) == 0) err = SetMode(fd, (now.st_mode & kModeBits) | S_IRUSR);
  if (err == 0 && S_ISREG(now.st_mode)) {
    int readFd = open(ProcPath(fd).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (readFd < 0) err = errno;
    else close(readFd);
  }
  close(fd);
  return err;
}

// A file of the checker's own user with its owner's read right opens for
// reading: it needs neither the change nor the trial open (most of the
// walk's cost on a tree of many small files).
bool OwnerMayRead(const struct stat& info, uid_t self) { return info.st_uid == self && (info.st_mode & S_IRUSR) != 0; }

// Adds read, write and search for the owner to what the descriptor names
// (opened with O_PATH or not); `ownMode` is the mode it then has.
int MendMode(int fd, mode_t& ownMode) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  ownMode = (info.st_mode & kModeBits) | S_IRWXU;
  return (info.st_mode & S_IRWXU) == S_IRWXU ? 0 : SetMode(fd, ownMode);
}

int DosErrorOf(int err) { return err == 0 ? kOk : ErrorFromErrno(err); }

// Notes what the walk meets, and makes each file readable on the way.
struct Auditor {
  TreeAudit audit;
  WalkPlace place;
  std::uint64_t entryCap, byteCap;
  std::string_view ownFile;
  uid_t self = geteuid();  // asked once: one system call less for every file

  std::string PathOf(const std::string& name) const {
    return place.directory.empty() ? name : place.directory + '/' + name;
  }
  int CountedEntry() {
    ++audit.entries;
    audit.capped = (entryCap > 0 && audit.entries > entryCap) || (byteCap > 0 && audit.bytes > byteCap);
    return audit.capped ? kStopWalk : 0;
  }
  int Enter() { return CountedEntry(); }
  int Visit(int directoryFd, const std::string& name, const struct stat& info) {
    if (IsOwnTopFile(place, name, info, ownFile)) return 0;
    if (place.depth > audit.depth || audit.deepestPath.empty()) {
      audit.depth = place.depth;
      audit.deepestPath = PathOf(name);
    }
    EntryKind kind = EntryKindOf(info);
    if (kind != EntryKind::File) {
      if (audit.oddPath.empty()) {
        audit.oddKind = kind;
        audit.oddPath = PathOf(name);
      }
      return CountedEntry();
    }
    if (!OwnerMayRead(info, self) && MakeFileReadable(directoryFd, name) != 0) audit.readable = false;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    audit.files.push_back(UnpackedFile{PathOf(name), size});
    audit.bytes += size;
    return CountedEntry();
  }
};

}  // namespace

int MendDirectoryMode(std::string_view dosDirectory, const FileId* linksRefusedIn, const FoundDirectory* from) {
  if (from != nullptr && from->error != kOk) return from->error;
  FoundDirectory found = WalkToDirectory(dosDirectory, linksRefusedIn, from != nullptr ? &from->directory : nullptr);
  if (found.error != kOk) return found.error;
  int fd = open(HostPathOf(found.directory).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno);
  mode_t ownMode = 0;
  int err = MendMode(fd, ownMode);
  close(fd);
  return DosErrorOf(err);
}

int TakeDirectoryMode(const HeldDir& dir, mode_t& ownMode) {
  if (dir.error != kOk) return dir.error;
  return DosErrorOf(MendMode(dir.fd, ownMode));
}

int RestoreDirectoryMode(const HeldDir& dir, mode_t ownMode) {
  if (dir.error != kOk) return dir.error;
  struct stat info {};
  if (fstat(dir.fd, &info) != 0) return DosErrorOf(errno);
  return (info.st_mode & kModeBits) == ownMode ? kOk : DosErrorOf(SetMode(dir.fd, ownMode));
}

// The walk works on a descriptor of its own, which it may replace.
TreeAudit AuditTree(const HeldDir& dir, std::uint64_t entryCap, std::uint64_t byteCap, std::string_view ownFile) {
  Auditor auditor{{}, {}, entryCap, byteCap, ownFile};
  int fd = dir.error == kOk ? dup(dir.fd) : -1;
  if (fd < 0) {
    auditor.audit.readable = false;
    return auditor.audit;
  }
  TreeVisitor visitor{[&](int parentFd, const std::string& name, const struct stat& info) {
                        return auditor.Visit(parentFd, name, info);
                      },
                      {}, [&](int, const std::string&, const struct stat&) { return auditor.Enter(); }};
  int err = WalkTree(fd, visitor, &auditor.place);
  if (fd >= 0) close(fd);
  if (err != 0 && err != kStopWalk) auditor.audit.readable = false;
  return auditor.audit;
}

}  // namespace dos
