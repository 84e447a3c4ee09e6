/*
 * Finds, checks and makes a marker file relative to a directory's open descriptor, never by a full
 * path. Each call turns down a HeldDir that carries an error before its descriptor is used.
 */
#include "platform/dos/dir_marker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_error.h"

namespace dos {
namespace {

bool IsMarkerFile(const HeldDir& dir, const char* name) {
  struct stat info {};
  // A symbolic link, a directory or a file with a second hard link does not count as the marker,
  // even under its name.
  return fstatat(dir.fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

bool IsMarker(const HeldDir& dir, const char* name, std::string_view marker) {
  return name == marker && IsMarkerFile(dir, name);
}

}  // namespace

MarkerLook LookForMarker(const HeldDir& dir, std::string_view marker) {
  if (dir.error != kOk) return MarkerLook{dir.error, false, false};
  // Opening "." afresh gives the listing a reading position of its own and a descriptor that
  // closedir may close, so dir.fd stays open.
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (listing == nullptr) {
    // Taken before close, which may overwrite errno.
    int error = ErrorFromErrno(errno);
    if (fd >= 0) close(fd);
    return MarkerLook{error, false, false};
  }
  MarkerLook look;
  while (const dirent* entry = readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (IsMarker(dir, entry->d_name, marker)) look.marked = true;
    else look.others = true;
  }
  closedir(listing);
  return look;
}

bool HasMarker(const HeldDir& dir, std::string_view marker) {
  return dir.error == kOk && IsMarkerFile(dir, std::string(marker).c_str());
}

int PlaceMarker(const HeldDir& dir, std::string_view marker) {
  if (dir.error != kOk) return dir.error;
  int fd = openat(dir.fd, std::string(marker).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) return close(fd) == 0 ? kOk : ErrorFromErrno(errno);
  return errno == EEXIST ? kOk : ErrorFromErrno(errno);
}

}  // namespace dos
