// Walking a directory tree depth first without recursion: whatever its
// depth, the walk takes no stack and holds one directory open (two for a
// moment), and it never follows a link.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dos {

// What a visitor returns to end the walk at once (a count that has passed
// its cap, say); the walk then returns it.
inline constexpr int kStopWalk = ECANCELED;

struct TreeVisitor {
  using EntryVisit = std::function<int(int directoryFd, const std::string& name, const struct stat& info)>;
  // Each entry that is not a directory (a link, even to a directory, is
  // one), with the directory that holds it. Returns 0 or an errno.
  EntryVisit onEntry;
  // Each subdirectory once everything in it has been walked, with its
  // parent. Returns 0 or an errno. May be empty.
  std::function<int(int parentFd, const std::string& name)> onLeave;
  // Each subdirectory before it is entered, with its parent; anything but
  // 0 leaves it unentered. May be empty.
  EntryVisit onEnter;
};

// Where the walk is: the directory being walked, by its path from the top
// (parts joined with "/", "" for the top), and how many directories lie
// between the top and the entries it holds.
struct WalkPlace {
  std::string directory;
  std::size_t depth = 0;
};

// True for a plain file of one link named `ownName` at the top of the walk:
// a file the walk's caller keeps there itself (a marker), not part of what
// the tree holds. Anything else of that name counts as usual.
bool IsOwnTopFile(const WalkPlace& place, const std::string& name, const struct stat& info, std::string_view ownName);

// Walks everything inside the open directory. A subdirectory whose owner
// lacks read, write or search gets them, so that it can be walked. Each
// parent is closed on the way down and opened again through "..", which
// must lead back to the same directory; else the tree was moved while it
// was walked, and the walk stops with ESTALE. After any other failure the
// walk goes on (a subdirectory that cannot be opened is not entered).
// Returns 0 or the first errno. `directoryFd` may be replaced by a new
// descriptor of the same directory; it is -1 when the directory could not
// be found again. With `place` given, it names the walked directory
// whenever a visitor is called.
int WalkTree(int& directoryFd, const TreeVisitor& visitor, WalkPlace* place = nullptr);

}  // namespace dos
