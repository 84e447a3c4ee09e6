// Emptying a directory tree.
#pragma once

#include <string_view>

#include "platform/dos/held_dir.h"

namespace dos {

// Removes everything inside a held directory: files, subdirectories with
// all they hold, and links. A symbolic link is removed itself and never
// followed, so a link planted by an unpacked archive cannot lead the removal
// outside the directory. The directory itself stays (held through a link,
// it is the directory the link names). After a failure the rest is still
// removed. Returns 0 or the DOS error of the first failure (the directory's
// own when it could not be held: 3 for a missing one, 15 for a drive that is
// not mapped; 5 when an entry cannot be removed). A plain file named `keep`
// at the top (a marker the directory's owner keeps there) stays.
int EmptyHeldDirectory(const HeldDir& directory, std::string_view keep = {});

}  // namespace dos
