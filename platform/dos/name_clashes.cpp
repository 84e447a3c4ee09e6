#include "platform/dos/name_clashes.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ascii.h"
#include "platform/dos/dos_error.h"

namespace dos {
namespace {

bool EqualCaseless(const char* name, std::size_t length, const std::string& upper) {
  if (length != upper.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (UpperAscii(name[i]) != upper[i]) return false;
  }
  return true;
}

void Take(NameClashes& clashes, const char* name, const std::string& upperName) {
  std::size_t length = std::strlen(name);
  if (EqualCaseless(name, length, upperName)) clashes.twins.emplace_back(name, length);
  if (std::memchr(name, '~', length) != nullptr) clashes.numbered.insert(UpperStr(std::string_view(name, length)));
}

}  // namespace

NameClashes ClashesIn(int directoryFd, const std::string& hostName) {
  NameClashes clashes;
  int listFd = dup(directoryFd);
  DIR* listing = listFd < 0 ? nullptr : fdopendir(listFd);
  if (listing == nullptr) {
    clashes.error = ErrorFromErrno(errno);
    if (listFd >= 0) close(listFd);
    return clashes;
  }
  rewinddir(listing);
  std::string upperName = UpperStr(hostName);
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.' && (entry->d_name[1] == '\0' || (entry->d_name[1] == '.' && entry->d_name[2] == '\0'))) {
      continue;
    }
    Take(clashes, entry->d_name, upperName);
  }
  if (errno != 0) clashes.error = ErrorFromErrno(errno);
  closedir(listing);
  return clashes;
}

}  // namespace dos
