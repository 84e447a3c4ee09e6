// A private scratch directory and the files in it, for checks that must
// not touch the BBS's own directories. Errors are DOS numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Makes a new directory only this user may enter (mode 0700) under TMPDIR,
// or /tmp when TMPDIR is unset. Returns 0 and its path, or a DOS error.
int MakeScratchDirectory(std::string& path);

// Removes the directory and everything in it; links are removed, never
// followed.
void RemoveScratchDirectory(const std::string& path);

int MakeHostDirectory(const std::string& path);

// Writes the bytes to a new file, followed by `zeros` zero bytes that take
// no room on the disk (a hole).
int WriteScratchFile(const std::string& path, std::string_view bytes, std::uint64_t zeros = 0);

// The start of a file, up to `limit` bytes; nothing when it cannot be read.
std::optional<std::string> ReadScratchFile(const std::string& path, std::size_t limit);

}  // namespace host
