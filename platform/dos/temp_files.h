// The file a move across file systems copies into before it takes its
// name. Where the file system allows it, that is an anonymous file in the
// destination directory: no name is visible while the copy runs, and a
// crash leaves nothing. Elsewhere it is named ".mervo-tmp-" followed by
// twelve random letters and digits, locked while in use, removed when the
// checker is ended by SIGINT, SIGTERM or SIGQUIT, and removed as stale by
// the next start when it was left by a power failure or SIGKILL.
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

// Gives the flushed file the name `name` in the directory: `replace`
// allows an existing entry of that name to go (for a named file the change
// is one rename); otherwise an existing one fails the call with 80 and the
// file keeps no name.
int NameTempFile(const DosFile& file, const TempFile& temp, const HeldDir& directory, const std::string& name,
                 bool replace);

// Closes the file and removes its temporary name, if it still has one.
void DiscardTempFile(DosFile& file, TempFile& temp, const HeldDir& directory);

// Removes the checker's own temporaries that no running checker holds.
void RemoveStaleTempFiles(const HeldDir& directory);

// Removes the named temporary file in use, if any; safe in a signal handler.
void RemovePendingTempFile();

}  // namespace dos
