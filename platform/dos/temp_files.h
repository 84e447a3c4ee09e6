// The one kind of temporary file of both programs: the file a move across
// file systems copies into, and the file a save writes before it is renamed
// over the configuration. Where the file system allows it, a move's is an
// anonymous file in the destination directory: no name is visible while the
// copy runs, and a crash leaves nothing. Every other one is named
// ".mervo-tmp-" followed by twelve random letters and digits and locked
// while in use, so that its lock (not a process id, which tells nothing on
// another machine sharing the directory) shows whether its maker still
// runs. It is removed when a program is ended by a signal it catches, and
// removed as stale by the next start when it was left by a power failure or
// SIGKILL.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"
#include "platform/dos/held_dir.h"

namespace dos {

inline constexpr std::string_view kTempNamePrefix = ".mervo-tmp-";

// True for a name of exactly the shape that CreateTempFileIn gives.
bool IsTempFileName(std::string_view hostName);

struct TempFile {
  std::string name;  // empty for an anonymous file
};

// Creates the file in a held directory, open for reading and writing.
int CreateTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp);

// Creates a named one even where an anonymous one could be made.
int CreateNamedTempFileIn(const HeldDir& directory, DosFile& file, TempFile& temp);

// The same in the directory open as dirFd, whose path is dirPath, with the
// permission bits mode less the umask: fd is open for writing, locked, and
// the name is the signal handler's to remove until ForgetPendingTempFile.
int CreateNamedTempFileAt(int dirFd, const std::string& dirPath, unsigned mode, int& fd, std::string& name);
// The temporary file in use has its final name, or is gone.
void ForgetPendingTempFile();

// Gives the flushed file the name `name` in the directory: `replace`
// allows an existing entry of that name to go (for a named file the change
// is one rename); otherwise an existing one fails the call with 80 and the
// file keeps no name.
int NameTempFile(const DosFile& file, const TempFile& temp, const HeldDir& directory, const std::string& name,
                 bool replace);

// Closes the file and removes its temporary name, if it still has one.
void DiscardTempFile(DosFile& file, TempFile& temp, const HeldDir& directory);

// Removes the temporaries that no running program holds.
void RemoveStaleTempFiles(const HeldDir& directory);

// True for the name an earlier version gave a save's temporary file:
// "." + NAME + "." + process id + "." + number + ".tmp", of a NAME ending
// in ".CFG" in any case.
bool IsOldSaveTempName(std::string_view hostName);
// In the directory of a configuration file (open as dirFd): the stale
// temporaries, and the old save files, whose makers did not lock them.
void RemoveStaleSaveFilesAt(int dirFd);

// Removes the named temporary file in use, if any; safe in a signal handler.
void RemovePendingTempFile();

}  // namespace dos
