// Whether a DOS path names an existing file or directory.
#pragma once

#include <string_view>

// True when the attributes of the path (its first 79 characters) can be
// read. Wildcards, the empty name and a missing drive or path give false.
bool FileExists(std::string_view name);
