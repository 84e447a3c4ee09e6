/*
 * Empties a held directory by giving WalkTree two callbacks, one that unlinks entries and one that
 * removes subdirectories. Both answer 0 or an errno value, which turns into a DOS error only once
 * the walk has ended.
 */
#include "platform/dos/dos_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/tree_walk.h"

namespace dos {
namespace {

// ENOENT counts as done, since an entry that is already gone is the result wanted.
int RemoveEntry(int directoryFd, const std::string& name) {
  return unlinkat(directoryFd, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

int RemoveDirectory(int parentFd, const std::string& name) {
  return unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT ? 0 : errno;
}

// A name that vanished or changed its type during the walk gives 5, so that 3 stays the answer for
// a missing top directory.
int DosErrorOfRemoval(int err) {
  if (err == 0) return kOk;
  if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == ESTALE) return kAccessDenied;
  return ErrorFromErrno(err);
}

}  // namespace

// The walk works on a descriptor of its own, which it may replace.
int EmptyHeldDirectory(const HeldDir& directory, std::string_view keep) {
  if (directory.error != kOk) return directory.error;
  int fd = openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : ErrorFromErrno(errno);
  WalkPlace place;
  auto remove = [&](int directoryFd, const std::string& name, const struct stat& info) {
    return IsOwnTopFile(place, name, info, keep) ? 0 : RemoveEntry(directoryFd, name);
  };
  int err = WalkTree(fd, TreeVisitor{remove, RemoveDirectory, {}}, &place);
  if (fd >= 0) close(fd);
  return DosErrorOfRemoval(err);
}

}  // namespace dos
