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

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

// The held descriptor is read from its start itself: no second descriptor
// or directory stream is made for one pass.
NameClashes ClashesIn(int directoryFd, const std::string& hostName) {
  NameClashes clashes;
  std::string upperName = UpperStr(hostName);
  alignas(dirent64) char buffer[32768];
  ssize_t got = lseek(directoryFd, 0, SEEK_SET) == 0 ? getdents64(directoryFd, buffer, sizeof buffer) : -1;
  while (got > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (IsDotOrDotDot(entry->d_name)) continue;
      Take(clashes, entry->d_name, upperName);
    }
    got = getdents64(directoryFd, buffer, sizeof buffer);
  }
  if (got < 0) clashes.error = ErrorFromErrno(errno);
  return clashes;
}

}  // namespace dos
