// Whether an engine unpacked everything the archive's listing names: an
// engine that exits 0 but unpacks elsewhere, only part, or nothing must not
// leave the scanner an incomplete tree to pass.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/unpacked_tree.h"
#include "platform/host/archive_listing.h"

// "" when the unpacked files hold every listed file member with its stated
// size; else what is missing, for the local screen. A member is looked for
// under its path, compared as UnpackedPath compares them; members the tree
// does not hold under their names (an engine may recode non-ASCII names or
// put everything in a directory of its own) must be made up for by as many
// other unpacked files with at least as many bytes. `unpacked` leaves out
// the test directory's marker.
std::string MissingFromTree(const std::vector<host::ArchiveMember>& listed,
                            const std::vector<dos::UnpackedFile>& unpacked);
