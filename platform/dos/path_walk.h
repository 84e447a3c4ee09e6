// Walking a DOS path down the host file system.
//
// Forms: X:\A\B (absolute on drive X), \A\B (root of the current drive),
// A\B and X:A (relative: to the current directory on the current drive, to
// the root on any other drive), /A/B (host absolute). '/' separates like '\'
// except at the very start. "." and ".." never climb above a drive's root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_id.h"

namespace dos {

// A directory as a drive root and the host names below it.
struct Location {
  char drive = 0;       // 0 for a host absolute path
  std::string root;     // host directory of the drive root ("/" for host paths)
  std::vector<std::string> names;
};

std::string HostPathOf(const Location& location);
std::string JoinHost(const std::string& hostDir, std::string_view name);
void AppendHostName(std::string& path, std::string_view name);

// A directory found, or the DOS error why there is none.
struct FoundDirectory {
  int error = 0;
  Location directory;
};

// The current directory: the mapped drive whose root holds the working
// directory, or the host root when none does (drive 0).
FoundDirectory CurrentLocation();

// The same for a host directory given by its canonical path, or by an open
// descriptor.
FoundDirectory LocationOfHostDirectory(const std::string& hostPath);
FoundDirectory LocationOfDirectory(int fd);

// The directory that holds the last part of a path, and that last part
// ("" when the path names a drive or root only). `lastIsHostName` is set
// when the last part is already known to be the exact host name of an
// existing entry, which is what FindEntry would then return (its host path
// is then `lastHostPath`), and `lastIsDirectory` when that entry was seen to
// be a directory (not a link).
struct PathEnd {
  int error = 0;
  Location directory;
  std::string_view last;
  bool lastIsHostName = false;
  bool lastIsDirectory = false;
  std::string lastHostPath;
};
// A relative path starts from `from` when given, as in WalkToDirectory.
PathEnd WalkToLast(std::string_view dosPath, const Location* from = nullptr);

// The directory that a DOS path names, every name on the way taken as a
// directory (links to one followed): an entry of another kind that has the
// same name, an upload called TEST beside the directory test, is passed by.
// In the directory linksRefusedIn (the receive directory, where every entry
// is a caller's) only a directory itself is taken, never a symbolic link.
// A relative path starts from `from` when given, else from the current
// directory, as does a path on the drive `from` lies on.
// The error is 3 when there is no such directory, 15 for a drive not mapped.
FoundDirectory WalkToDirectory(std::string_view dosPath, const FileId* linksRefusedIn = nullptr,
                               const Location* from = nullptr);

bool IsDirectoryReference(std::string_view part);  // "", "." or ".."
bool IsDirectoryOnHost(const std::string& path);   // a directory, links followed
void StepToReference(Location& location, std::string_view part);

bool HasWildcard(std::string_view name);

// The host name of the entry that a typed name stands for in a host
// directory: the exact host name first (unless the name has the shape of an
// alias), then the DOS names, then host names without regard to case, then
// the entries' first aliases (so a name that a search returned before a case
// twin left still leads to its entry).
// Error 2 when nothing matches, 3 when the directory cannot be read.
struct Entry {
  int error = 0;
  std::string hostName;
};
Entry FindEntry(const std::string& hostDir, std::string_view typed);

}  // namespace dos
