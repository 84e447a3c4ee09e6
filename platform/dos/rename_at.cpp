/*
 * Turns the outcome of a rename into a DOS error, with a link and an unlink as the fallback for
 * refusing an existing name.
 */
#include "platform/dos/rename_at.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_error.h"

namespace dos {
namespace {

int Taken(int err) { return err == EEXIST ? kFileExists : ErrorFromErrno(err); }

}  // namespace

int RenameAt(int fromDir, const char* from, int toDir, const char* to, bool replace) {
  if (replace) return renameat(fromDir, from, toDir, to) == 0 ? kOk : Taken(errno);
  if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return kOk;
  // EINVAL is how a file system without RENAME_NOREPLACE answers; linkat refuses an existing name
  // by itself.
  if (errno != EINVAL) return Taken(errno);
  if (linkat(fromDir, from, toDir, to, 0) != 0) return Taken(errno);
  unlinkat(fromDir, from, 0);
  return kOk;
}

}  // namespace dos
