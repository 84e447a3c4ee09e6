// The modes of what an engine unpacked into the test directory. An archive
// can restore modes that hide its content from the scanner (a directory
// with mode 000) or that lock the test directory itself (a "./" member with
// mode 0), which would stop every later run on every node sharing it.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform/dos/held_dir.h"

namespace dos {

// Gives the directory read, write and search for its owner when it lacks
// them, by its DOS path: for a test directory that an earlier run left
// locked, before it is held (holding needs those rights); found as
// HoldDirectory finds it. Returns 0 or the DOS error.
int MendDirectoryMode(std::string_view dosDirectory, const FileId* linksRefusedIn = nullptr);

// The held directory's own mode, taken before an unpack: read, write and
// search for its owner are added (and set) when it lacks them. Returns 0 or
// the DOS error.
int TakeDirectoryMode(const HeldDir& dir, mode_t& ownMode);

// Puts the held directory back to the mode taken before the unpack.
// Returns 0 or the DOS error.
int RestoreDirectoryMode(const HeldDir& dir, mode_t ownMode);

// Gives every subdirectory read, write and search for its owner and every
// file read for its owner, never through a link. Returns true when all of
// it can then be read: every directory listed and every file opened.
bool MakeTreeReadable(const HeldDir& dir);

}  // namespace dos
