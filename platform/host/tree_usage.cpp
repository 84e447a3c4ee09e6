#include "platform/host/tree_usage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/tree_walk.h"

namespace host {

namespace {

// Counts below the directory open as `fd`, which it closes.
TreeUsage MeasureOpened(int fd, std::uint64_t entryCap, std::uint64_t byteCap, std::string_view ownFile) {
  TreeUsage usage;
  if (fd < 0) return usage;
  dos::WalkPlace place;
  auto count = [&](int, const std::string& name, const struct stat& info) {
    if (dos::IsOwnTopFile(place, name, info, ownFile)) return 0;
    ++usage.entries;
    if (S_ISREG(info.st_mode)) usage.bytes += static_cast<std::uint64_t>(info.st_size);
    bool passed = (entryCap > 0 && usage.entries > entryCap) || (byteCap > 0 && usage.bytes > byteCap);
    return passed ? dos::kStopWalk : 0;
  };
  dos::WalkTree(fd, dos::TreeVisitor{count, {}, count}, &place);
  if (fd >= 0) close(fd);
  return usage;
}

}  // namespace

TreeUsage MeasureTree(const std::string& hostDir, std::uint64_t entryCap, std::uint64_t byteCap,
                      std::string_view ownFile) {
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // the top may be a link
  return MeasureOpened(fd, entryCap, byteCap, ownFile);
}

TreeUsage MeasureTree(const dos::HeldDir& dir, std::uint64_t entryCap, std::uint64_t byteCap,
                      std::string_view ownFile) {
  if (dir.error != 0) return {};
  // A descriptor of its own: the walk reads the directory from its start.
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return MeasureOpened(fd, entryCap, byteCap, ownFile);
}

}  // namespace host
