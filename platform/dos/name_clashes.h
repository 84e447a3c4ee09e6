// The entries of a directory that a name moved into it could clash with,
// found in one pass over the directory without working out any DOS name,
// so that a large upload directory costs little per name.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace dos {

struct NameClashes {
  int error = 0;                              // DOS error of the reading
  std::vector<std::string> twins;             // the name itself and its case twins, as they are
  std::unordered_set<std::string> numbered;   // upper case: every name holding '~' (NAME~N.EXT)
};

NameClashes ClashesIn(int directoryFd, const std::string& hostName);

}  // namespace dos
