// The drive map: MERVO_DRIVE_A .. MERVO_DRIVE_Z name the host directory that
// is the root of each drive. When none is set, C: is the host root "/" and no
// other drive exists. A value that is empty or not an absolute path maps no
// drive. The environment is read at every call, so a change takes effect at
// once (the roots are looked up again only when a value changes).
#pragma once

#include <string>

namespace dos {

// Host directory that is the root of a drive (letter in either case), or
// the empty text when the drive is not mapped.
std::string DriveRoot(char letter);

// True when MERVO_DRIVE_<letter> maps the drive; false for C: that is the
// host root only because no drive variable is set.
bool DriveMapped(char letter);

// The mapped drive whose root holds a host path (the deepest such root;
// of equal roots the first letter), or 0 when none does.
char DriveOfHostPath(const std::string& hostPath);

}  // namespace dos
