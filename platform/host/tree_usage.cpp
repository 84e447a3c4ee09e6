#include "platform/host/tree_usage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace host {
namespace {

constexpr int kOpenDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One directory on the way down: who it is, and its subdirectories not
// yet entered.
struct Level {
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::string> pending;
};

struct Count {
  TreeUsage usage;
  std::uint64_t entryCap, byteCap;
  bool Passed() const {
    return (entryCap > 0 && usage.entries > entryCap) || (byteCap > 0 && usage.bytes > byteCap);
  }
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the directory open on `fd` (which it keeps open) into a new level.
Level ReadLevel(int fd, Count& count) {
  Level level;
  struct stat self {};
  if (fstat(fd, &self) == 0) {
    level.device = self.st_dev;
    level.inode = self.st_ino;
  }
  int copy = dup(fd);
  DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
  if (dir == nullptr) {
    if (copy >= 0) close(copy);
    return level;
  }
  while (struct dirent* entry = readdir(dir)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    ++count.usage.entries;
    struct stat st {};
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) level.pending.emplace_back(entry->d_name);
    if (S_ISREG(st.st_mode)) count.usage.bytes += static_cast<std::uint64_t>(st.st_size);
    if (count.Passed()) break;
  }
  closedir(dir);
  return level;
}

// Back up to the parent, which must still be the directory that was left.
int ClimbTo(int fd, const Level& parent) {
  int up = openat(fd, "..", kOpenDirectory);
  close(fd);
  if (up < 0) return -1;
  struct stat st {};
  if (fstat(up, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode) {
    close(up);
    return -1;
  }
  return up;
}

}  // namespace

TreeUsage MeasureTree(const std::string& hostDir, std::uint64_t entryCap, std::uint64_t byteCap) {
  Count count{{}, entryCap, byteCap};
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the top may be a link
  if (fd < 0) return count.usage;
  std::vector<Level> path;
  path.push_back(ReadLevel(fd, count));
  while (!path.empty() && !count.Passed()) {
    if (path.back().pending.empty()) {
      path.pop_back();
      if (!path.empty() && (fd = ClimbTo(fd, path.back())) < 0) return count.usage;
      continue;
    }
    std::string name = std::move(path.back().pending.back());
    path.back().pending.pop_back();
    int down = openat(fd, name.c_str(), kOpenDirectory);
    if (down < 0) continue;
    close(fd);
    fd = down;
    path.push_back(ReadLevel(fd, count));
  }
  if (fd >= 0) close(fd);
  return count.usage;
}

}  // namespace host
