// Moves of entries between held directories. On one file system a move is a
// rename: atomic, nothing copied, nothing partial. Between file systems a
// plain file is copied by the caller into a temporary file (temp_files.h)
// that PlaceCopy then names, and a link, FIFO, device or socket is made anew
// by RemakeEntry; the caller removes the source last. Whatever the way, the
// entry keeps its permission bits, without set-user-ID, set-group-ID and
// sticky bits, and takes the name that MoveRules allow (move_target.h).
#pragma once

#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/move_target.h"
#include "platform/dos/temp_files.h"

namespace dos {

// Where a moved entry ended up.
struct Placed {
  std::string name;
  FileId id;
};

// Renames hostName of `from`, as InfoOfEntry saw it, into `to`, and gives
// it the time of the move as its modification and access time (where the
// checker may set them). Returns 0,
// 17 when the two lie on different file systems (nothing has changed
// then), or a DOS error.
int RenameEntry(const HeldDir& from, const std::string& hostName, const EntryInfo& entry, const HeldDir& to,
                const MoveRules& rules, Placed& placed);

// Sets the permissions, flushes the copy to the disk, names it and flushes
// the directory that holds the name (durable_name.h).
int PlaceCopy(const DosFile& file, const TempFile& temp, unsigned permissions, const HeldDir& to,
              const std::string& hostName, const MoveRules& rules, Placed& placed);

// Makes a link (with the same target text), FIFO, device or socket like
// hostName of `from` in `to`, never reading through it.
int RemakeEntry(const HeldDir& from, const std::string& hostName, const HeldDir& to, const MoveRules& rules,
                Placed& placed);

}  // namespace dos
