/*
 * Creates the directories of a path one level at a time from the root down, stopping at the first
 * error.
 */
#include "setup/directory_walk.h"

#include "platform/dos/dos_path.h"
#include "shared/file_exists.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t RootLength(std::string_view path) {
  // The root is never created: its length is 3 for C:\A, 2 for C:A and 1 for \A.
  std::size_t length = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  if (length < path.size() && IsSeparator(path[length])) ++length;
  return length;
}

std::size_t NextSeparator(std::string_view path, std::size_t from) {
  while (from < path.size() && !IsSeparator(path[from])) ++from;
  return from;
}

}  // namespace

DirectoryWalkResult CreateDirectoryPath(std::string_view path) {
  DirectoryWalkResult result;
  result.NothingToCreate = true;
  std::size_t start = RootLength(path);
  while (start < path.size()) {
    std::size_t end = NextSeparator(path, start);
    // Doubled or trailing separators give an empty name, which is skipped.
    if (end > start) {
      result.NothingToCreate = false;
      // C:\A\B gives C:\A first, then C:\A\B.
      std::string_view prefix = path.substr(0, end);
      if (!FileExists(prefix)) result.Error = dos::MakeDirectory(prefix);
      if (result.Error != 0) return result;
    }
    start = end + 1;
  }
  return result;
}
