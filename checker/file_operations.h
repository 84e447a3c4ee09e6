// Disposing of uploads: emptying a directory, deleting an upload, and
// moving a file to another directory. All work on held directories; the
// current directory is never changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"
#include "platform/dos/move_target.h"

inline constexpr std::size_t kCopyBufferSize = 20000;

// A held directory with the text it was configured as, for reports.
struct RunDir {
  const dos::HeldDir& held;
  std::string_view text;
};

// Empties the directory whole: files, subdirectories and links (links are
// unlinked, not followed), but for a plain file named `keep` at its top (the
// test directory's marker). A directory that could not be held ends the run
// as a failed change into it.
void EmptyDirectory(RunDir directory, std::string_view keep = {});

// Deletes the upload `hostName` (DOS name `name`) of the receive directory:
// the entry the run listed, not looked up again by name. A read-only file is
// not deleted (access denied), as DOS deletes none.
void DeleteUpload(RunDir receive, std::string_view name, const std::string& hostName);

// Moves the entry `hostName` (DOS name `source`) of the receive directory
// into `to`, under the name the rules allow (the file placed is then kept
// from later moves of the run). On one file system that is a rename; across
// two, a plain file is copied in blocks into a temporary file that
// then takes its name, and a link or special entry is made anew there; the
// source goes last. The permission bits are kept. A failure leaves the
// source in place and no partial file. The path of `to`, a backslash and
// the name must fit in 255 characters. Returns the host path of the entry
// placed. `look`, when given, is the source as the caller has looked at it
// already (an upload's first look), so it is not looked at again.
std::string MoveFile(RunDir receive, std::string_view source, const std::string& hostName, RunDir to,
                     dos::MoveRules& rules, const dos::EntryInfo* look = nullptr);
