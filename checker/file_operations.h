// Disposing of uploads: deleting the files that match a mask in a directory,
// and moving a file to another directory.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kCopyBufferSize = 20000;
inline constexpr std::string_view kAllFiles = "*.*";

// Deletes every ordinary file in the directory whose name matches the mask,
// then makes receiveDir current. The mask "*.*" empties the directory
// whole: subdirectories and links go too (links are unlinked, not followed).
void DeleteMatching(std::string_view directory, std::string_view mask, std::string_view receiveDir);

// Moves source to destination (a directory, a backslash and a name) by
// copying through CopyBuffer into a temporary file of the destination
// directory, which then takes the source's own host name; the source is
// deleted last. A failure leaves the source in place and no partial file.
void MoveFile(std::string_view source, std::string_view destination);
