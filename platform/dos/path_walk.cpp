#include "platform/dos/path_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "platform/ascii.h"
#include "platform/dos/dir_cache.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_map.h"

namespace dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> SplitParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> HostNamesBelow(const std::string& root, const std::string& hostPath) {
  std::vector<std::string> names;
  std::string_view rest = std::string_view(hostPath).substr(root == "/" ? 0 : root.size());
  for (std::string_view part : SplitParts(rest)) names.emplace_back(part);
  return names;
}

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  return IsAsciiLetter(path[0]);
}

Location DriveRootLocation(char letter, int& error) {
  Location location;
  location.drive = UpperAscii(letter);
  location.root = DriveRoot(letter);
  if (location.root.empty()) error = kInvalidDrive;
  return location;
}

// The directory a relative path starts from: `from` when given, else the
// current directory.
FoundDirectory StartingPoint(const Location* from) {
  return from != nullptr ? FoundDirectory{kOk, *from} : CurrentLocation();
}

// Where the walk of a path starts, and the text after its prefix.
Location StartOf(std::string_view& path, int& error, const Location* from = nullptr) {
  if (!path.empty() && path[0] == '/') {
    path.remove_prefix(1);
    return Location{0, "/", {}};
  }
  if (HasDriveLetter(path)) {
    char letter = path[0];
    path.remove_prefix(2);
    Location root = DriveRootLocation(letter, error);
    if (error != kOk || (!path.empty() && IsSeparator(path[0]))) return root;
    FoundDirectory current = StartingPoint(from);
    return current.error == kOk && current.directory.drive == root.drive ? current.directory : root;
  }
  FoundDirectory found = StartingPoint(from);
  error = found.error;
  Location current = std::move(found.directory);
  if (error != kOk || path.empty() || !IsSeparator(path[0])) return current;
  if (current.drive == 0) error = kInvalidDrive;
  current.names.clear();
  return current;
}

bool IsAllowedInName(std::string_view name) {
  for (char c : name) {
    if (c == '\0' || c == '*' || c == '?') return false;
  }
  return true;
}

bool ExistsOnHost(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A name that FindEntry tries as the exact host name before anything else.
bool IsTriedAsHostName(std::string_view part) {
  return !IsDirectoryReference(part) && IsAllowedInName(part) && !HasAliasShape(UpperStr(part));
}

// When every name of a path is tried as its exact host name first and the
// host path they make exists, each name on the way exists exactly as typed,
// so the walk name by name would take them all: one lstat does its work.
bool WalkExactly(Location& directory, const std::vector<std::string_view>& parts, struct stat& info,
                 std::string& hostPath) {
  if (parts.empty() || !std::all_of(parts.begin(), parts.end(), IsTriedAsHostName)) return false;
  hostPath = HostPathOf(directory);
  for (std::string_view part : parts) AppendHostName(hostPath, part);
  if (lstat(hostPath.c_str(), &info) != 0) return false;
  directory.names.reserve(directory.names.size() + parts.size());
  for (std::string_view part : parts) directory.names.emplace_back(part);
  return true;
}

// The walk name by name, each looked up by FindEntry.
int WalkByNames(Location& directory, const std::vector<std::string_view>& parts) {
  for (std::string_view part : parts) {
    if (IsDirectoryReference(part)) {
      StepToReference(directory, part);
      continue;
    }
    Entry entry = FindEntry(HostPathOf(directory), part);
    if (entry.error != kOk) return entry.error == kFileNotFound ? kPathNotFound : entry.error;
    directory.names.push_back(entry.hostName);
  }
  return kOk;
}

// A directory (links followed when `linkFollowed`), and its identity.
bool IsDirectorySeen(const std::string& path, bool linkFollowed, FileId& id) {
  struct stat info {};
  if ((linkFollowed ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0 || !S_ISDIR(info.st_mode)) {
    return false;
  }
  id = IdOf(info);
  return true;
}

// The first of the entries that FindEntry would consider for a typed name,
// in its order, that is a directory, and that directory's identity. A
// directory itself goes before a symbolic link to one: beside the receive
// directory's own `test`, an upload that is a link named TEST must not
// stand for the test directory (which is emptied after every file).
std::optional<std::string> DirectoryEntry(const std::string& hostDir, std::string_view typed, bool linksTaken,
                                          FileId& id) {
  if (typed.empty() || !IsAllowedInName(typed)) return std::nullopt;
  std::string upper = UpperStr(typed);
  if (!HasAliasShape(upper) && IsDirectorySeen(JoinHost(hostDir, typed), false, id)) return std::string(typed);
  const DirNames* names = NamesOfDirectory(hostDir).names;
  if (names == nullptr) return std::nullopt;
  std::vector<std::string> candidates = CaseTwinsOf(*names, upper);
  if (const std::string* host = HostOfDosName(*names, upper)) candidates.insert(candidates.begin(), *host);
  if (const std::string* host = HostOfFirstAlias(*names, upper)) candidates.push_back(*host);
  if (!HasAliasShape(upper)) candidates.insert(candidates.begin(), std::string(typed));
  for (bool linkFollowed : {false, true}) {
    if (linkFollowed && !linksTaken) break;
    for (const std::string& candidate : candidates) {
      if (IsDirectorySeen(JoinHost(hostDir, candidate), linkFollowed, id)) return candidate;
    }
  }
  return std::nullopt;
}

bool IsDirectoryWithId(const std::string& path, const FileId& id) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && IdOf(info) == id;
}

}  // namespace

bool IsDirectoryOnHost(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void AppendHostName(std::string& path, std::string_view name) {
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
}

std::string JoinHost(const std::string& hostDir, std::string_view name) {
  std::string path = hostDir;
  AppendHostName(path, name);
  return path;
}

std::string HostPathOf(const Location& location) {
  std::string path = location.root;
  for (const std::string& name : location.names) AppendHostName(path, name);
  return path;
}

FoundDirectory LocationOfHostDirectory(const std::string& hostPath) {
  char drive = DriveOfHostPath(hostPath);
  std::string root = drive == 0 ? std::string("/") : DriveRoot(drive);
  return FoundDirectory{kOk, Location{drive, root, HostNamesBelow(root, hostPath)}};
}

FoundDirectory CurrentLocation() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return FoundDirectory{kPathNotFound, Location{0, "/", {}}};
  return LocationOfHostDirectory(buffer);
}

// The kernel's name of an open directory is the one getcwd would give
// after a change into it.
FoundDirectory LocationOfDirectory(int fd) {
  char buffer[PATH_MAX];
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (length <= 0 || buffer[0] != '/') return FoundDirectory{kPathNotFound, Location{0, "/", {}}};
  return LocationOfHostDirectory(std::string(buffer, static_cast<std::size_t>(length)));
}

bool IsDirectoryReference(std::string_view part) {
  return part.empty() || part == "." || part == "..";
}

void StepToReference(Location& location, std::string_view part) {
  if (part == ".." && !location.names.empty()) location.names.pop_back();
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

PathEnd WalkToLast(std::string_view dosPath, const Location* from) {
  PathEnd end;
  std::string_view rest = dosPath;
  end.directory = StartOf(rest, end.error, from);
  if (end.error != kOk) return end;
  std::vector<std::string_view> parts = SplitParts(rest);
  if (parts.empty()) return end;
  end.last = parts.back();
  struct stat info {};
  std::string hostPath;
  if (WalkExactly(end.directory, parts, info, hostPath)) {
    end.directory.names.pop_back();
    end.lastIsHostName = true;
    end.lastIsDirectory = S_ISDIR(info.st_mode);
    end.lastHostPath = std::move(hostPath);
    return end;
  }
  parts.pop_back();
  if (!WalkExactly(end.directory, parts, info, hostPath)) end.error = WalkByNames(end.directory, parts);
  return end;
}

FoundDirectory WalkToDirectory(std::string_view dosPath, const FileId* linksRefusedIn, const Location* from) {
  std::string_view rest = dosPath;
  FoundDirectory found;
  found.directory = StartOf(rest, found.error, from);
  if (found.error != kOk) return found;
  Location& directory = found.directory;
  std::vector<std::string_view> parts = SplitParts(rest);
  struct stat info {};
  std::string hostPath;
  Location exact = directory;
  // The whole path at once would follow a link on the way; with links
  // refused somewhere, every step is looked at.
  if (linksRefusedIn == nullptr && WalkExactly(exact, parts, info, hostPath) && S_ISDIR(info.st_mode)) {
    directory = std::move(exact);
    return found;
  }
  std::optional<FileId> here;  // the identity of `directory`, once the walk saw it
  for (std::string_view part : parts) {
    if (IsDirectoryReference(part)) {
      StepToReference(directory, part);
      here.reset();
      continue;
    }
    std::string hostDir = HostPathOf(directory);
    bool inRefused = linksRefusedIn != nullptr &&
                     (here ? *here == *linksRefusedIn : IsDirectoryWithId(hostDir, *linksRefusedIn));
    FileId id;
    std::optional<std::string> name = DirectoryEntry(hostDir, part, !inRefused, id);
    if (!name) return FoundDirectory{kPathNotFound, {}};
    directory.names.push_back(std::move(*name));
    here = id;
  }
  if (!here && !IsDirectoryOnHost(HostPathOf(directory))) found.error = kPathNotFound;
  return found;
}

Entry FindEntry(const std::string& hostDir, std::string_view typed) {
  if (typed.empty() || !IsAllowedInName(typed)) return Entry{kFileNotFound, {}};
  std::string upper = UpperStr(typed);
  if (!HasAliasShape(upper) && ExistsOnHost(JoinHost(hostDir, typed))) {
    return Entry{kOk, std::string(typed)};
  }
  DirectoryNames listed = NamesOfDirectory(hostDir);
  if (listed.names == nullptr) return Entry{listed.error, {}};
  const DirNames* names = listed.names;
  if (const std::string* host = HostOfDosName(*names, upper)) return Entry{kOk, *host};
  if (const std::string* host = HostOfCaselessName(*names, upper)) return Entry{kOk, *host};
  if (const std::string* host = HostOfFirstAlias(*names, upper)) return Entry{kOk, *host};
  return Entry{kFileNotFound, {}};
}

}  // namespace dos
