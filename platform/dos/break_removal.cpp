/*
 * Empties a directory tree depth first, without heap memory. EmptyLevel unlinks entries and passes
 * those that prove to be directories to RemoveDirectoryEntry, which runs EmptyLevel one level down
 * before removing the directory itself. The listing buffers are static, one per depth, so two runs
 * must not overlap.
 */
#include "platform/dos/break_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {
namespace {

constexpr int kDeepest = 64;
constexpr std::size_t kListingBlock = 8192;

// One listing buffer per level: nothing may be allocated in a handler.
char listings[kDeepest][kListingBlock];

bool IsDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// The marker to keep: a plain file of one link of that name.
bool IsKept(int fd, const char* name, const char* keep) {
  struct stat info {};
  return keep != nullptr && std::strcmp(name, keep) == 0 && fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode) && info.st_nlink == 1;
}

void EmptyLevel(int fd, int depth, const char* keep);

void RemoveDirectoryEntry(int parent, const char* name, int depth) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES && fchmodat(parent, name, 0700, 0) == 0) {
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return;
  // A directory of mode 0500 opens for reading, but unlinking its entries also needs the write
  // right.
  fchmod(fd, 0700);
  EmptyLevel(fd, depth + 1, nullptr);
  close(fd);
  unlinkat(parent, name, AT_REMOVEDIR);
}

void EmptyLevel(int fd, int depth, const char* keep) {
  // Depths 0 to 63 are emptied; a non-empty directory at depth 64 stays, and so do its parents,
  // whose removal then fails.
  if (depth >= kDeepest) return;
  char* block = listings[depth];
  for (;;) {
    ssize_t got = getdents64(fd, block, kListingBlock);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(block + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (IsDot(name) || IsKept(fd, name, keep)) continue;
      if (unlinkat(fd, name, 0) == 0 || errno == ENOENT) continue;
      if (errno == EISDIR || errno == EPERM) RemoveDirectoryEntry(fd, name, depth);
    }
  }
}

}  // namespace

void EmptyDirectoryInHandler(int directoryFd, const char* keep) {
  // A new open has its own read position, so the listing starts at the first entry wherever
  // directoryFd stands.
  int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  EmptyLevel(fd, 0, keep);
  close(fd);
}

}  // namespace dos
