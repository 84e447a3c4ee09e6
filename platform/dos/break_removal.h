// Emptying a directory from a signal handler, when the checker ends on a
// break: async-signal-safe system calls only (no allocation, no stdio).
#pragma once

namespace dos {

// Removes everything inside the open directory, as EmptyHeldDirectory does,
// links never followed, a plain file named `keep` at the top excepted.
// Directories deeper than a fixed bound are left; a directory whose modes
// bar the removal gets its owner's rights first. Best effort: a failure
// leaves that entry and goes on with the rest.
void EmptyDirectoryInHandler(int directoryFd, const char* keep);

}  // namespace dos
