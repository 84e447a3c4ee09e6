// Directories that a run works in, resolved once and held open: names are
// then looked up relative to the descriptor, so no entry that appears later
// (an upload named like the directory) can stand for it, and two settings
// are the same directory exactly when they hold the same device and inode,
// whatever path leads there (a link, a bind mount, another drive letter).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_id.h"
#include "platform/dos/path_walk.h"

namespace dos {

// The file a host path names, links followed; false when there is none.
bool IdOfHostFile(const std::string& hostPath, FileId& id);

struct HeldDir {
  int error = 3;         // 0 when held; else the DOS error of the resolution
  int fd = -1;
  std::string hostPath;  // as resolved, for outside programs and messages
  FileId id;
};

// Resolves a DOS path to a directory only (see WalkToDirectory, also for
// linksRefusedIn) and opens it; an empty text is the current directory.
// Returns dir.error: 0, 3 for no such directory, 15 for a drive not mapped.
// With `from`, a relative path is taken from there instead, as if it were
// the current directory: a held directory's place as the kernel names it
// (LocationOfDirectory of its descriptor, found once for all the paths
// taken from it); its error, when it has one, is the answer.
int HoldDirectory(std::string_view dosPath, HeldDir& dir, const FileId* linksRefusedIn = nullptr,
                  const FoundDirectory* from = nullptr);
void ReleaseDirectory(HeldDir& dir);

// Makes a held directory current; a directory that could not be held gives
// its error.
int EnterDirectory(const HeldDir& dir);

// What EnterDirectory would answer, without changing directory.
int CheckEnterable(const HeldDir& dir);

// Both held, and one directory.
bool SameDirectory(const HeldDir& a, const HeldDir& b);

// Held, and the host's root directory "/" (by device and inode, so a bind
// mount or a drive mapped to it counts too).
bool IsHostRoot(const HeldDir& dir);

// `inner` is held and lies somewhere below `outer` (not `outer` itself),
// judged by climbing from `inner` through "..".
bool LiesBelow(const HeldDir& inner, const HeldDir& outer);

// LiesBelow for each of `inners`, in their order. Directories that share
// their way up are climbed once: a climb ends at a directory an earlier one
// passed, whose answer holds for it too.
std::vector<bool> WhichLieBelow(const std::vector<const HeldDir*>& inners, const HeldDir& outer);

}  // namespace dos
