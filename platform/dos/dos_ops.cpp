/*
 * Makes directories, reads attributes and deletes files by DOS path. Each function resolves the
 * path first, passes on a resolver error and settles device names before it touches the host.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace dos {

int MakeDirectory(std::string_view dosPath) {
  HostPath target = ResolveForCreate(dosPath);
  if (target.error != kOk) return target.error;
  if (target.device != Device::None) return kAccessDenied;
  if (mkdir(target.path.c_str(), 0777) == 0) return kOk;
  // The parent was found a moment ago, so ENOENT means that a directory on the way has gone.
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
  // Looks at a link itself, not at its target.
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
  // unlink goes by the directory's permissions, not the file's, so read-only files must be refused
  // here.
  if (AttributesOf(info) & (kAttrReadOnly | kAttrDirectory)) return kAccessDenied;
  return unlink(target.path.c_str()) == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace dos
