// The host half of a move that never leaves a partial file under the
// destination name: the copy goes to a temporary file in the destination
// directory, which is then renamed into place.
//
// Temporary files are named ".mervo-tmp-" followed by random characters and
// live only in the hold and upload directories, never in the receive
// directory. The directory search lists them like any other name: a caller
// may upload a file of that shape, and it must be checked and moved all the
// same (it keeps its own name, like every upload).
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"

namespace dos {

inline constexpr std::string_view kTempNamePrefix = ".mervo-tmp-";

// True for a host name made by CreateTempFileIn.
bool IsTempFileName(std::string_view hostName);

// Creates a new temporary file (never an existing one) in a DOS directory
// and opens it for writing. Returns 0, 3 for a missing directory, 15 for a
// missing drive, or another DOS error number.
int CreateTempFileIn(std::string_view dosDirectory, DosFile& file, std::string& tempHostPath);

// Flushes the temporary file to the disk and renames it to hostName in that
// directory, so a crash after the source is deleted cannot lose the data.
// hostName is the caller's own name, kept as it is. Every existing entry
// whose host name equals hostName without regard to case is replaced (for
// a plain 8.3 name that is also every entry of the same DOS name), so the
// directory never holds two case twins. A read-only entry among them, or a
// directory, is refused with 5 and nothing changes; "", ".", ".." and a name
// holding '/' are refused with 3.
int PlaceTempFile(const std::string& tempHostPath, std::string_view dosDirectory, const std::string& hostName);

// Removes a temporary file (nothing happens when it is gone already).
void DiscardTempFile(const std::string& tempHostPath);

}  // namespace dos
