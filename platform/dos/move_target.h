// The name an entry takes in the directory it is moved to. A move never
// replaces what it must keep: then the entry takes the first free name of
// the form NAME~N.EXT (game~1.zip, readme~2, .profile~1), the number before
// the first dot that does not start the name, the host name otherwise
// unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/held_dir.h"

namespace dos {

struct MoveRules {
  // An older entry of the same name (its case twins included) is replaced,
  // as in the hold directory; false: nothing existing is ever replaced.
  bool replaceEarlier = true;
  std::vector<FileId> keep;             // never replaced: what this run placed, the log in use
  std::vector<std::string> keepNames;   // never replaced, in upper case: the checker's own files
};

struct MoveTarget {
  int error = 0;
  std::string name;
  bool replaces = false;              // `name` may exist and is replaced
  std::vector<std::string> twins;     // case twins of `name` to remove once it is in place
};

// For an entry called hostName: hostName itself when nothing of that name
// exists or what exists may be replaced, else the first free name. A
// replaceable name held by a read-only entry or a directory is refused with
// 5, as is a directory with no free name left; a name holding '/' or none
// at all with 3.
MoveTarget TargetIn(const HeldDir& to, const std::string& hostName, const MoveRules& rules);

// The free-name form: hostName with "~" and the number inserted.
std::string NumberedName(std::string_view hostName, unsigned number);

// Removes the twins a placed entry replaced (they were checked by TargetIn).
void RemoveReplacedTwins(const HeldDir& to, const MoveTarget& target);

}  // namespace dos
