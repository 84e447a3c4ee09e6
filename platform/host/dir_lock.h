// An exclusive lock on a directory, held between processes (checkers on
// several nodes that share a test directory). The lock is on the directory
// itself, so nothing inside it is needed and emptying it keeps the lock.
#pragma once

#include <string_view>

#include "platform/dos/held_dir.h"

namespace host {

struct DirectoryLock {
  int fd = -1;
};

// Waits until the lock is free and takes it. Returns 0 or a DOS error number
// (3 for a directory that does not exist).
int LockDirectory(std::string_view dosDirectory, DirectoryLock& lock);

// The same for a directory held open; one that could not be held gives its
// error.
int LockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock);

// Releases a held lock; nothing happens for one that is not held.
void UnlockDirectory(DirectoryLock& lock);

}  // namespace host
