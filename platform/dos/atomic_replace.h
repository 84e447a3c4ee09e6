// A file replaced whole, so that a reader never sees a partial one: the new
// content goes to a temporary file in the target's directory (the locked
// kind of temp_files.h, removed by a signal handler that calls
// RemovePendingTempFile), is checked to be complete, flushed to the disk
// and renamed over the target.
//
// Such a file (the configuration) may be one file shared by several nodes
// through symbolic links that the sysop made. Unlike every other file
// operation of this layer, which never follows a link (upload names are
// chosen by callers), the two operations here follow links to the file.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"

namespace dos {

// Makes `size` bytes the whole content of the file a DOS path names.
//
// - A target that is a symbolic link is followed (through a chain of links):
//   the file the link names is replaced and the link stays as it is.
// - A replaced file keeps its permission bits (and, where the process may
//   set them, its owner and group); a new file gets the usual mode 0666
//   less the umask.
// - A read-only target (no write bit) is refused with 5, as DOS refuses to
//   create over a read-only file; so is a directory.
// - A DOS device name (NUL, CON, ...) is written to as the device.
//
// Returns 0, or the DOS error of the step that failed (3 path not found,
// 5 access denied, 101 short write or disk full, ...). On failure the
// target is left exactly as it was and no temporary file remains. A new
// file's name is written as `newName` asks (dos_path.h).
int ReplaceFileAtomically(std::string_view dosPath, const void* data, std::size_t size,
                          NewName newName = NewName::UpperCase);

// At a program's start: removes the temporary files that no running
// program holds, and the old save files, from the directory that holds the
// file a DOS path names (a symbolic link followed), where its saves write.
void RemoveStaleSaveFilesBeside(std::string_view dosPath);

// Opens the file a DOS path names as OpenFile does (read and write access;
// 2 when it does not exist, 5 for a read-only file or a directory), a
// symbolic link followed to the file it names (2 when that is missing).
int OpenFileFollowingLinks(std::string_view dosPath, DosFile& file);

// The same for a reader that never writes the file: read access only, so a
// file without write bits (a configuration the sysop protected) is read too.
int OpenFileForReadingFollowingLinks(std::string_view dosPath, DosFile& file);

}  // namespace dos
