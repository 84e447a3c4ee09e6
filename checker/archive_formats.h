// The archive formats the checker knows by content, with the name it
// shows and the extensions their files usually carry. The choice of an
// engine by content and the self-test's samples both go by this table.
#pragma once

#include <span>
#include <string_view>

#include "platform/host/archive_format.h"

// The format's name as the screen shows it ("ARJ", "7Z"); "" for None.
std::string_view FormatName(host::ArchiveFormat format);

// The usual extensions of the format, in upper case, the first the most
// usual; none for None.
std::span<const std::string_view> UsualExtensions(host::ArchiveFormat format);

// Every format of the table, None left out.
std::span<const host::ArchiveFormat> KnownFormats();
