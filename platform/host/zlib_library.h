// zlib, loaded with libarchive (which is linked with it) before a listing
// child is made: the child checks gzip streams itself.
#pragma once

#include <string>

namespace host {

inline constexpr const char* kZlibLibraryName = "libz.so.1";

// The complaint when zlib cannot be loaded; empty on success.
std::string LoadZlibLibrary();

}  // namespace host
