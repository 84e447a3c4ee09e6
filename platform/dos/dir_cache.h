// The DOS names of host directories, kept between calls so that looking a
// name up does not read the directory again. The kernel reports every change
// to a kept directory (inotify), and the names follow each change, whoever
// made it. Without that service, on network file systems (whose changes on
// other machines go unreported) and for small directories (cheaper to read
// than to watch), every call reads the directory afresh.
// Single-threaded, like the programs.
#pragma once

#include <string>

#include "platform/dos/dir_names.h"

namespace dos {

// The names of a host directory, or (names nullptr) the DOS error why it
// cannot be read: 3 for a missing directory or one that is not a directory.
// The names are valid until the next call.
struct DirectoryNames {
  int error = 0;
  const DirNames* names = nullptr;
};
DirectoryNames NamesOfDirectory(const std::string& hostDir);

}  // namespace dos
