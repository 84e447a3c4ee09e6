// Which engine unpacks an upload. The content decides where it is an
// archive the format table knows: the first engine in use whose extension
// is one of the format's usual extensions (the upload's own extension
// first, when it is one of them), whatever the upload's name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "config/config_record.h"
#include "platform/host/archive_format.h"

std::optional<std::size_t> EngineForContent(const ConfigRecord& config, std::size_t testCount,
                                            host::ArchiveFormat format, std::string_view uploadExt);
