/*
 * Moves one descriptor between owners, leaving the source at -1 so that it is closed once, and
 * opens a listed file so that its look comes from fstat on that descriptor instead of from the
 * name.
 */
#include "platform/dos/opened_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace dos {

OpenedEntry::~OpenedEntry() {
  if (fd_ >= 0) close(fd_);
}

OpenedEntry& OpenedEntry::operator=(OpenedEntry&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenedEntry OpenListedFile(const HeldDir& dir, std::string_view hostName, EntryInfo& look) {
  if (dir.error != 0 || look.error != 0 || look.kind != EntryKind::File) return {};
  std::string name(hostName);
  OpenedEntry opened(openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (opened.Fd() < 0 || fstat(opened.Fd(), &info) != 0) {
    look = InfoOfEntry(dir, hostName);
    return {};
  }
  look = EntryInfoOf(info);
  // When the kind is no longer File, opened closes on return, while look keeps what fstat found.
  return look.kind == EntryKind::File ? std::move(opened) : OpenedEntry();
}

}  // namespace dos
