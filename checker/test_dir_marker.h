// The name of the marker file the checker keeps in its test directory, so
// that a directory it did not make is never emptied as its own. A member of
// this name is never unpacked, so no archive can plant one.
#pragma once

#include <string_view>

inline constexpr std::string_view kTestDirMarker = ".mervock-test";
