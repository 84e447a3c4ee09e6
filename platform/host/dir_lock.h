// An exclusive lock on a directory, held between processes (checkers on
// several nodes that share a test directory). The lock is on the directory
// itself, so nothing inside it is needed and emptying it keeps the lock.
#pragma once

#include "platform/dos/held_dir.h"

namespace host {

struct DirectoryLock {
  int fd = -1;
};

// Waits until the lock on a held directory is free and takes it. Returns 0
// or a DOS error number; a directory that could not be held gives its error
// (3 for one that does not exist).
int LockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock);

// Takes the lock only when it is free now; lock.fd stays -1 when another
// process holds it. Returns 0 or a DOS error number.
int TryLockHeldDirectory(const dos::HeldDir& directory, DirectoryLock& lock);

// Releases a held lock; nothing happens for one that is not held.
void UnlockDirectory(DirectoryLock& lock);

}  // namespace host
