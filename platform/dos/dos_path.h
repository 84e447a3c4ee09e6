// DOS paths on the host file system (the rules in full: docs/paths.md).
//
// Drives come from MERVO_DRIVE_A .. MERVO_DRIVE_Z (host directory that is the
// drive's root), read at every call; with none set, C: is the host root. A
// path that begins with '/' is a host absolute path. Names match without
// regard to case; host names that are not plain unique 8.3 names are seen
// through stable aliases. A symbolic link is followed only where a directory
// is expected; to file operations it is a file, never followed.
// Errors are DOS numbers (dos_error.h): 2 last name missing, 3 a directory
// on the way missing, 15 drive not mapped.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_names.h"
#include "platform/dos/held_dir.h"

namespace dos {

struct HostPath {
  int error = 0;          // 0 when resolved
  std::string path;       // host path (absolute)
  Device device = Device::None;  // a DOS device name (any directory, any extension)
};

// The existing entry that a DOS path names (files, directories, links).
// With `from` (held), a relative path is taken from there instead of the
// current directory, here and in ResolveForCreate, as if it were current.
HostPath ResolveExisting(std::string_view dosPath, const HeldDir* from = nullptr);

// How the last name of a new entry is written on the host: in upper case as
// DOS writes it, or as given (a name a sysop typed for a host file).
enum class NewName { UpperCase, AsGiven };

// The host path at which a new entry of that DOS path is made: the parent
// directories must exist; the last name resolves to an existing entry when one
// matches (case-insensitive or alias), else to the name as given, in upper
// case unless asked otherwise.
HostPath ResolveForCreate(std::string_view dosPath, NewName newName = NewName::UpperCase,
                          const HeldDir* from = nullptr);

// The host directory that a DOS path names, to be opened as one: 3 when
// nothing or a device has that name.
HostPath ResolveDirectory(std::string_view dosDirectory);

// Current drive and directory in DOS form, e.g. "C:\BBS\TEMP".
std::string CurrentDirectory();

// The same for a held directory: the current one would be after a change
// into it.
std::string DosPathOf(const HeldDir& dir);

// Changes drive and directory (like DOS 0Eh + 3Bh). An empty text changes nothing.
int ChangeDirectory(std::string_view dosPath);

// Makes one directory (the parent must exist).
int MakeDirectory(std::string_view dosPath);

// DOS attributes of a path (like 43h/00h): 01h read-only, 10h directory, 20h archive.
inline constexpr unsigned char kAttrReadOnly = 0x01;
inline constexpr unsigned char kAttrHidden = 0x02;
inline constexpr unsigned char kAttrSystem = 0x04;
inline constexpr unsigned char kAttrVolume = 0x08;
inline constexpr unsigned char kAttrDirectory = 0x10;
inline constexpr unsigned char kAttrArchive = 0x20;
int GetAttributes(std::string_view dosPath, unsigned char& attributes);

int DeleteFile(std::string_view dosPath);

}  // namespace dos
