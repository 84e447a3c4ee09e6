// Whether a DOS path names an existing file or directory.
#pragma once

#include <cstddef>
#include <string_view>

// DOS uses at most the first 79 characters of a path when it opens, creates
// or tests a file.
inline constexpr std::size_t kDosPathLimit = 79;

// True when the attributes of the path (its first 79 characters) can be
// read. Wildcards, the empty name and a missing drive or path give false.
bool FileExists(std::string_view name);
