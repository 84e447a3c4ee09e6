// The archive formats whose samples the self-test can write, by the
// extensions their files usually carry.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host/archive_writer.h"

// How a good sample for an engine of this extension is written; none when
// libarchive cannot write the format (ARJ, LZH, RAR, ...) or the extension
// names no format.
std::optional<host::ArchiveLayout> SampleLayoutOf(std::string_view extension);
