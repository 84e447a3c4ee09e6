// Emptying a directory tree.
#pragma once

#include <string_view>

namespace dos {

// Removes everything inside a directory: files, subdirectories with all they
// hold, and links. A symbolic link is removed itself and never followed, so
// a link planted by an unpacked archive cannot lead the removal outside the
// directory. The directory itself stays. Returns 0 or a DOS error number
// (3 for a missing directory; 5 when an entry cannot be removed).
int EmptyDirectory(std::string_view dosDirectory);

}  // namespace dos
