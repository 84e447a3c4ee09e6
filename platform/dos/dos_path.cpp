#include "platform/dos/dos_path.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/ascii.h"
#include "platform/dos/dir_cache.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/path_walk.h"

namespace dos {

namespace {

HostPath Failed(int error) {
  HostPath result;
  result.error = error;
  return result;
}

HostPath AtHost(std::string path) {
  HostPath result;
  result.path = std::move(path);
  return result;
}

HostPath DeviceAt(Device device) {
  HostPath result;
  result.device = device;
  return result;
}

// Names that may not be given to a new entry: wildcards and control characters.
bool IsCreatableName(std::string_view name) {
  for (char c : name) {
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string DosNameInDirectory(const std::string& hostDir, const std::string& hostName) {
  const DirNames* names = NamesOfDirectory(hostDir).names;
  std::optional<std::string> dosName = names == nullptr ? std::nullopt : DosNameOfHost(*names, hostName);
  return dosName ? *dosName : UpperStr(hostName);
}

// DOS form of a location: drive, colon, then the DOS name of every step.
std::string DosFormOf(const Location& location) {
  std::string text = location.drive == 0 ? std::string() : std::string(1, location.drive) + ":";
  Location walked{location.drive, location.root, {}};
  for (const std::string& name : location.names) {
    text += location.drive == 0 ? '/' : '\\';
    text += location.drive == 0 ? name : DosNameInDirectory(HostPathOf(walked), name);
    walked.names.push_back(name);
  }
  if (location.names.empty()) text += location.drive == 0 ? '/' : '\\';
  return text;
}

// The part both resolutions share: the walk to the directory that holds the
// last name, with `.`, `..` and device names settled on the way. `done` is
// set when that already gives the answer.
struct LastName {
  bool done = false;
  HostPath result;
  std::string hostDir;       // not worked out when isHostName
  std::string name;
  bool isHostName = false;   // the exact host name of an existing entry
  bool isDirectory = false;  // which was seen to be a directory, not a link
  std::string hostPath;      // of that entry
};

LastName WalkToLastName(std::string_view dosPath, const HeldDir* from) {
  LastName last;
  last.done = true;
  FoundDirectory start;
  if (from != nullptr) start = LocationOfDirectory(from->fd);
  if (start.error != kOk) {
    last.result = Failed(start.error);
    return last;
  }
  PathEnd end = WalkToLast(dosPath, from != nullptr ? &start.directory : nullptr);
  if (end.error != kOk) {
    last.result = Failed(end.error);
  } else if (IsDirectoryReference(end.last)) {
    StepToReference(end.directory, end.last);
    last.result = AtHost(HostPathOf(end.directory));
  } else if (Device device = DeviceOfName(end.last); device != Device::None) {
    last.result = DeviceAt(device);
  } else {
    last.done = false;
    if (!end.lastIsHostName) last.hostDir = HostPathOf(end.directory);
    last.name = std::move(end.last);
    last.isHostName = end.lastIsHostName;
    last.isDirectory = end.lastIsDirectory;
    last.hostPath = std::move(end.lastHostPath);
  }
  return last;
}

struct Existing {
  HostPath host;
  bool isDirectory = false;  // seen to be a directory (not a link) on the way
};

Existing FindExisting(std::string_view dosPath, const HeldDir* from = nullptr) {
  if (dosPath.empty()) return {Failed(kFileNotFound)};
  LastName last = WalkToLastName(dosPath, from);
  if (last.done) return {last.result};
  if (last.isHostName) return {AtHost(std::move(last.hostPath)), last.isDirectory};
  Entry entry = FindEntry(last.hostDir, last.name);
  if (entry.error != kOk) return {Failed(entry.error)};
  return {AtHost(JoinHost(last.hostDir, entry.hostName))};
}

}  // namespace

HostPath ResolveExisting(std::string_view dosPath, const HeldDir* from) { return FindExisting(dosPath, from).host; }

HostPath ResolveForCreate(std::string_view dosPath, NewName newName, const HeldDir* from) {
  if (dosPath.empty()) return Failed(kPathNotFound);
  LastName last = WalkToLastName(dosPath, from);
  if (last.done) return last.result;
  if (!IsCreatableName(last.name)) return Failed(kPathNotFound);
  if (last.isHostName) return AtHost(std::move(last.hostPath));
  Entry entry = FindEntry(last.hostDir, last.name);
  if (entry.error == kOk) return AtHost(JoinHost(last.hostDir, entry.hostName));
  if (entry.error != kFileNotFound) return Failed(entry.error);
  return AtHost(JoinHost(last.hostDir, newName == NewName::AsGiven ? last.name : UpperStr(last.name)));
}

HostPath ResolveDirectory(std::string_view dosDirectory) {
  HostPath directory = ResolveExisting(dosDirectory);
  if (directory.error == kFileNotFound || directory.device != Device::None) return Failed(kPathNotFound);
  return directory;
}

std::string CurrentDirectory() {
  return DosFormOf(CurrentLocation().directory);
}

std::string DosPathOf(const HeldDir& dir) { return DosFormOf(LocationOfDirectory(dir.fd).directory); }

// A directory that the walk has just seen is not looked at again before the
// change; should the change fail, it is, so that a directory gone in the
// meantime is still reported as no directory.
int ChangeDirectory(std::string_view dosPath) {
  if (dosPath.empty()) return kOk;
  Existing target = FindExisting(dosPath);
  const HostPath& host = target.host;
  if (host.error != kOk) return host.error == kFileNotFound ? kPathNotFound : host.error;
  if (host.device != Device::None) return kPathNotFound;
  if (!target.isDirectory && !IsDirectoryOnHost(host.path)) return kPathNotFound;
  if (chdir(host.path.c_str()) == 0) return kOk;
  int err = errno;
  if (target.isDirectory && !IsDirectoryOnHost(host.path)) return kPathNotFound;
  return ErrorFromErrno(err);
}

}  // namespace dos
