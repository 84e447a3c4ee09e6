// Renaming an entry between two open directories, never replacing another
// unless asked.
#pragma once

namespace dos {

// Renames `from` in fromDir to `to` in toDir. With `replace` an existing
// entry of that name goes; without it an existing one fails the call with
// 80, also on a file system that cannot refuse in the rename itself (a link
// to the new name and an unlink of the old take its place there).
int RenameAt(int fromDir, const char* from, int toDir, const char* to, bool replace);

}  // namespace dos
