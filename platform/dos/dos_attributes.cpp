/*
 * Turns a stat result into a DOS attribute byte: mode 0444 on a file gives 21h, 0644 gives 20h,
 * and a directory gives 10h whatever its mode.
 */
#include "platform/dos/dos_attributes.h"

#include "platform/dos/dos_path.h"

namespace dos {

bool IsReadOnly(const struct stat& info) {
  return !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode) && (info.st_mode & 0222) == 0;
}

unsigned char AttributesOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return kAttrDirectory;
  return static_cast<unsigned char>(kAttrArchive | (IsReadOnly(info) ? kAttrReadOnly : 0));
}

}  // namespace dos
