#include "platform/dos/dir_cache.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "platform/dos/dos_error.h"

namespace dos {

namespace {

constexpr std::size_t kKeptDirectories = 16;
// A directory of fewer names is read afresh at each call, which costs less
// than watching it: a watch is set up and, when the program ends, taken
// down by the kernel with a wait of milliseconds. Its names are then
// brought up to date from the last such reading instead of worked out anew.
constexpr std::size_t kFewestKept = 64;
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                         IN_EXCL_UNLINK;

struct KeptDirectory {
  dev_t device = 0;
  ino_t inode = 0;
  int watch = -1;
  DirNames names;
};

// The last directory read afresh: the names found in it, sorted, and their
// DOS names.
struct LastRead {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::string> hostNames;
  DirNames names;
};

struct Cache {
  int inotify = -2;  // -2 not yet opened, -1 not available
  std::list<KeptDirectory> kept;  // most recently used first
  LastRead uncached;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

int DirectoryError(int err) {
  int error = ErrorFromErrno(err);
  return error == kFileNotFound ? kPathNotFound : error;
}

int ReadNames(const std::string& hostDir, std::vector<std::string>& hostNames) {
  DIR* handle = opendir(hostDir.c_str());
  if (handle == nullptr) return DirectoryError(errno);
  errno = 0;
  while (dirent* entry = readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") hostNames.emplace_back(name);
  }
  int err = errno;
  closedir(handle);
  return err == 0 ? kOk : DirectoryError(err);
}

void DropDirectory(Cache& cache, std::list<KeptDirectory>::iterator kept) {
  if (kept->watch >= 0) inotify_rm_watch(cache.inotify, kept->watch);
  cache.kept.erase(kept);
}

void ApplyEvent(Cache& cache, const inotify_event& event) {
  if (event.mask & IN_Q_OVERFLOW) {
    while (!cache.kept.empty()) DropDirectory(cache, cache.kept.begin());
    return;
  }
  for (auto kept = cache.kept.begin(); kept != cache.kept.end(); ++kept) {
    if (kept->watch != event.wd) continue;
    std::string name = event.len > 0 ? std::string(event.name) : std::string();
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) AddEntry(kept->names, name);
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) RemoveEntry(kept->names, name);
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
      kept->watch = -1;
      DropDirectory(cache, kept);
    }
    return;
  }
}

void ApplyPendingEvents(Cache& cache) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(cache.inotify, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      ApplyEvent(cache, *event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// File systems whose changes made by other machines the kernel cannot report.
bool IsNetworkFileSystem(const std::string& hostDir) {
  constexpr long kNetworkTypes[] = {0x6969 /* NFS */, 0x517B /* SMB */, 0xFF534D42 /* CIFS */,
                                    0xFE534D42 /* SMB2 */, 0x65735546 /* FUSE */,
                                    0x01021997 /* 9P */, 0x00C36400 /* Ceph */};
  struct statfs info {};
  if (statfs(hostDir.c_str(), &info) != 0) return true;
  for (long type : kNetworkTypes) {
    if (static_cast<long>(info.f_type) == type) return true;
  }
  return false;
}

// The entries that came and went since the last reading are applied one by
// one, which gives the same names as working them all out again.
void ApplyChanges(LastRead& last, const std::vector<std::string>& now) {
  std::vector<std::string> gone;
  std::vector<std::string> came;
  std::set_difference(last.hostNames.begin(), last.hostNames.end(), now.begin(), now.end(),
                      std::back_inserter(gone));
  std::set_difference(now.begin(), now.end(), last.hostNames.begin(), last.hostNames.end(),
                      std::back_inserter(came));
  for (const std::string& name : gone) RemoveEntry(last.names, name);
  for (const std::string& name : came) AddEntry(last.names, name);
}

const DirNames* ReadUncached(Cache& cache, const std::string& hostDir, const struct stat& info, int& error) {
  LastRead& last = cache.uncached;
  std::vector<std::string> hostNames;
  error = ReadNames(hostDir, hostNames);
  if (error != kOk) {
    last.valid = false;
    return nullptr;
  }
  std::sort(hostNames.begin(), hostNames.end());
  if (last.valid && last.device == info.st_dev && last.inode == info.st_ino) {
    ApplyChanges(last, hostNames);
  } else {
    last.names = NamesOfEntries(hostNames);
  }
  last.valid = true;
  last.device = info.st_dev;
  last.inode = info.st_ino;
  last.hostNames = std::move(hostNames);
  return &last.names;
}

bool OpenInotify(Cache& cache) {
  if (cache.inotify == -2) cache.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return cache.inotify >= 0;
}

// The watch goes on before the directory is read, so no change between the
// reading and the watch is missed; events that the reading already shows
// are applied again without effect.
const DirNames* KeepDirectory(Cache& cache, const std::string& hostDir, const struct stat& info,
                              int& error) {
  int watch = inotify_add_watch(cache.inotify, hostDir.c_str(), kWatchedEvents);
  if (watch < 0) return ReadUncached(cache, hostDir, info, error);
  std::vector<std::string> hostNames;
  error = ReadNames(hostDir, hostNames);
  if (error != kOk) {
    inotify_rm_watch(cache.inotify, watch);
    return nullptr;
  }
  if (cache.kept.size() >= kKeptDirectories) DropDirectory(cache, std::prev(cache.kept.end()));
  cache.kept.push_front(KeptDirectory{info.st_dev, info.st_ino, watch, NamesOfEntries(std::move(hostNames))});
  return &cache.kept.front().names;
}

const DirNames* ReadNames(const std::string& hostDir, int& error) {
  Cache& cache = TheCache();
  struct stat info {};
  if (stat(hostDir.c_str(), &info) != 0) {
    error = DirectoryError(errno);
    return nullptr;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = kPathNotFound;
    return nullptr;
  }
  error = kOk;
  if (cache.inotify >= 0) ApplyPendingEvents(cache);
  for (auto kept = cache.kept.begin(); kept != cache.kept.end(); ++kept) {
    if (kept->device != info.st_dev || kept->inode != info.st_ino) continue;
    cache.kept.splice(cache.kept.begin(), cache.kept, kept);
    return &cache.kept.front().names;
  }
  const DirNames* names = ReadUncached(cache, hostDir, info, error);
  if (names == nullptr || EntryCount(*names) < kFewestKept) return names;
  if (!OpenInotify(cache) || IsNetworkFileSystem(hostDir)) return names;
  return KeepDirectory(cache, hostDir, info, error);
}

}  // namespace

DirectoryNames NamesOfDirectory(const std::string& hostDir) {
  int error = kOk;
  const DirNames* names = ReadNames(hostDir, error);
  return DirectoryNames{names == nullptr ? error : kOk, names};
}

}  // namespace dos
