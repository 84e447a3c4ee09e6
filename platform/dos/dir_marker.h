// A marker file that tells a directory the checker keeps as its own from
// one someone else keeps there (the test directory, which runs empty
// whole).
#pragma once

#include <string_view>

#include "platform/dos/held_dir.h"

namespace dos {

struct MarkerLook {
  int error = 0;        // 0, or the DOS error of reading the directory
  bool marked = false;  // the marker is there: a plain file of one link
  bool others = false;  // anything else is there
};

MarkerLook LookForMarker(const HeldDir& dir, std::string_view marker);

// Only whether the marker is there, by its name: no reading of the directory.
bool HasMarker(const HeldDir& dir, std::string_view marker);

// Makes the marker, an empty file; one made meanwhile by another process
// is as good. Returns 0 or a DOS error.
int PlaceMarker(const HeldDir& dir, std::string_view marker);

}  // namespace dos
