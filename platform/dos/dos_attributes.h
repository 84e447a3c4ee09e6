// DOS attributes of host entries: directories are subdirectories (10h);
// regular files, symbolic links and other entries are ordinary files (20h),
// read-only (01h) when their mode has no write bit. Nothing is hidden or
// system: no name can hide a file.
#pragma once

#include <sys/stat.h>

namespace dos {

unsigned char AttributesOf(const struct stat& info);
bool IsReadOnly(const struct stat& info);

}  // namespace dos
