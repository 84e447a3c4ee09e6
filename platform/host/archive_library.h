// libarchive, loaded only when the first upload needs a listing (or a sample
// is written): a run of plain uploads never maps it. The library's functions
// that the checker calls are defined here as forwarders through a table
// filled at the load, so the code that lists archives calls them by their
// usual names.
#pragma once

#include <string>

namespace host {

// The library's name as the package's dependency provides it.
inline constexpr const char* kArchiveLibraryName = "libarchive.so.13";

// Loads the library and finds every function the checker calls; once loaded
// it stays for the run. The complaint, when it cannot: empty on success.
std::string LoadArchiveLibrary();

}  // namespace host
