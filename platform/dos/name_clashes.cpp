#include "platform/dos/name_clashes.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/ascii.h"
#include "platform/dos/dir_entries.h"
#include "platform/dos/dos_error.h"

namespace dos {
namespace {

bool EqualCaseless(std::string_view name, const std::string& upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperAscii(name[i]) != upper[i]) return false;
  }
  return true;
}

void Take(NameClashes& clashes, std::string_view name, const std::string& upperName) {
  if (EqualCaseless(name, upperName)) clashes.twins.emplace_back(name);
  if (name.find('~') != std::string_view::npos) clashes.numbered.insert(UpperStr(name));
}

}  // namespace

// The held descriptor is read from its start itself: no second descriptor
// or directory stream is made for one pass.
NameClashes ClashesIn(int directoryFd, const std::string& hostName) {
  NameClashes clashes;
  std::string upperName = UpperStr(hostName);
  int err = lseek(directoryFd, 0, SEEK_SET) != 0 ? errno : EachNameFrom(directoryFd, [&](std::string_view name) {
    Take(clashes, name, upperName);
  });
  if (err != 0) clashes.error = ErrorFromErrno(err);
  return clashes;
}

}  // namespace dos
