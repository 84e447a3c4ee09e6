// The description an uploader puts in an archive for the BBS to import:
// FILE_ID.DIZ, or DESC.SDI, at the archive's top level.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/held_dir.h"

namespace host {

// At most this much of the text is read; what a BBS shows of it is far less.
inline constexpr std::size_t kDescriptionLimit = 64 * 1024;

// 1 for FILE_ID.DIZ, 2 for DESC.SDI (case not counted), 0 for another name;
// a lower rank is preferred.
int DescriptionRank(std::string_view name);

// The first kDescriptionLimit bytes of the plain file of the directory with
// the best description name, never through a link and never waiting on a
// FIFO; nothing when there is none.
std::optional<std::string> ReadDescriptionFile(const dos::HeldDir& dir);

}  // namespace host
