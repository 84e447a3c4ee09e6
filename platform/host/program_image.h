// How much of a file a program's own headers claim: a self-extractor's
// archive lies behind that, while data a program carries inside it (a
// compressed manual, say) lies within.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/archive_bytes.h"

namespace host {

// For a DOS or Windows executable, or an ELF one, where the image its
// headers state ends (its sections, segments and header tables), at most the
// file's size; nothing for a file that does not begin as a program.
std::optional<std::uint64_t> ProgramImageEnd(const ArchiveBytes& bytes);

}  // namespace host
