// Emptying a directory tree.
#pragma once

#include <string_view>

#include "platform/dos/held_dir.h"

namespace dos {

// Removes everything inside a directory: files, subdirectories with all they
// hold, and links. A symbolic link is removed itself and never followed, so
// a link planted by an unpacked archive cannot lead the removal outside the
// directory. The directory itself stays; when it is a link, the directory
// it names is emptied. After a failure the rest is still removed. Returns 0
// or the DOS error of the first failure (3 for a missing directory, 15 for
// a drive that is not mapped, 5 when an entry cannot be removed).
int EmptyDirectory(std::string_view dosDirectory);

// The same for a directory held open.
int EmptyHeldDirectory(const HeldDir& directory);

}  // namespace dos
