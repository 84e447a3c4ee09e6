#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"

namespace dos {

int MakeDirectory(std::string_view dosPath) {
  HostPath target = ResolveForCreate(dosPath);
  if (target.error != 0) return target.error;
  return mkdir(target.path.c_str(), 0777) == 0 ? kOk : ErrorFromErrno(errno);
}

int GetAttributes(std::string_view dosPath, unsigned char& attributes) {
  HostPath target = ResolveExisting(dosPath);
  if (target.error != 0) return target.error;
  struct stat info {};
  if (lstat(target.path.c_str(), &info) != 0) return ErrorFromErrno(errno);
  attributes = S_ISDIR(info.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((info.st_mode & 0222) == 0) attributes |= kAttrReadOnly;
  return kOk;
}

int DeleteFile(std::string_view dosPath) {
  HostPath target = ResolveExisting(dosPath);
  if (target.error != 0) return target.error;
  return unlink(target.path.c_str()) == 0 ? kOk : ErrorFromErrno(errno);
}

int RenameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  HostPath from = ResolveExisting(fromDosPath);
  if (from.error != 0) return from.error;
  HostPath to = ResolveForCreate(toDosPath);
  if (to.error != 0) return to.error;
  return rename(from.path.c_str(), to.path.c_str()) == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace dos
