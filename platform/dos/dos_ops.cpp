#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace dos {

int MakeDirectory(std::string_view dosPath) {
  HostPath target = ResolveForCreate(dosPath);
  if (target.error != kOk) return target.error;
  if (target.device != Device::None) return kAccessDenied;
  if (mkdir(target.path.c_str(), 0777) == 0) return kOk;
  return errno == ENOENT ? kPathNotFound : ErrorFromErrno(errno);
}

int GetAttributes(std::string_view dosPath, unsigned char& attributes) {
  HostPath target = ResolveExisting(dosPath);
  if (target.error != kOk) return target.error;
  if (target.device != Device::None) {
    attributes = 0;
    return kOk;
  }
  struct stat info {};
  if (lstat(target.path.c_str(), &info) != 0) return ErrorFromErrno(errno);
  attributes = AttributesOf(info);
  return kOk;
}

int DeleteFile(std::string_view dosPath) {
  HostPath target = ResolveExisting(dosPath);
  if (target.error != kOk) return target.error;
  if (target.device != Device::None) return kAccessDenied;
  struct stat info {};
  if (lstat(target.path.c_str(), &info) != 0) return ErrorFromErrno(errno);
  if (AttributesOf(info) & (kAttrReadOnly | kAttrDirectory)) return kAccessDenied;
  return unlink(target.path.c_str()) == 0 ? kOk : ErrorFromErrno(errno);
}

// Renaming never replaces an existing entry (5), as under DOS; a name that
// resolves to the entry itself leaves it as it is.
int RenameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  HostPath from = ResolveExisting(fromDosPath);
  if (from.error != kOk) return from.error;
  HostPath to = ResolveForCreate(toDosPath);
  if (to.error != kOk) return to.error;
  if (from.device != Device::None || to.device != Device::None) return kAccessDenied;
  if (from.path == to.path) return kOk;
  if (renameat2(AT_FDCWD, from.path.c_str(), AT_FDCWD, to.path.c_str(), RENAME_NOREPLACE) == 0) {
    return kOk;
  }
  if (errno != EINVAL && errno != ENOSYS) return ErrorFromErrno(errno);
  struct stat info {};
  if (lstat(to.path.c_str(), &info) == 0) return kAccessDenied;
  return rename(from.path.c_str(), to.path.c_str()) == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace dos
