// The modes of what an engine unpacked into the test directory, and what it
// holds. An archive can restore modes that hide its content from the
// scanner (a directory with mode 000) or that lock the test directory itself
// (a "./" member with mode 0), which would stop every later run on every
// node sharing it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/entry_kind.h"
#include "platform/dos/held_dir.h"

namespace dos {

// Gives the directory read, write and search for its owner when it lacks
// them, by its DOS path: for a test directory that an earlier run left
// locked, before it is held (holding needs those rights); found as
// HoldDirectory finds it (also for `from`). Returns 0 or the DOS error.
int MendDirectoryMode(std::string_view dosDirectory, const FileId* linksRefusedIn = nullptr,
                      const FoundDirectory* from = nullptr);

// The held directory's own mode, taken before an unpack: read, write and
// search for its owner are added (and set) when it lacks them. Returns 0 or
// the DOS error.
int TakeDirectoryMode(const HeldDir& dir, mode_t& ownMode);

// Puts the held directory back to the mode taken before the unpack.
// Returns 0 or the DOS error.
int RestoreDirectoryMode(const HeldDir& dir, mode_t ownMode);

// A plain file the tree holds, by its path from the top ("/" between parts).
struct UnpackedFile {
  std::string path;
  std::uint64_t size = 0;
};

// What one walk over an unpacked tree found.
struct TreeAudit {
  bool readable = true;      // every directory listed and every file opened
  std::uint64_t entries = 0; // every entry below the top, of any kind
  std::uint64_t bytes = 0;   // the sizes of the regular files
  std::vector<UnpackedFile> files;  // the regular files of one link
  // The first entry that is no directory and no file of one link (a link
  // of either kind, a device, a FIFO or a socket).
  EntryKind oddKind = EntryKind::File;
  std::string oddPath;
  // The deepest entry that is no directory: the directories above it.
  std::size_t depth = 0;
  std::string deepestPath;
  bool capped = false;  // the entries or bytes passed a cap, and the walk ended there
};

// Walks the tree below the held directory once, never through a link: every
// subdirectory gets read, write and search for its owner and every file read
// for its owner, and what it holds is noted. The walk ends as soon as the
// entries pass `entryCap` or the bytes `byteCap` (0: no cap). A plain file
// named `ownFile` at the top (the checker's marker) is left out.
TreeAudit AuditTree(const HeldDir& dir, std::uint64_t entryCap, std::uint64_t byteCap,
                    std::string_view ownFile = {});

}  // namespace dos
