// nettle, loaded at the first digest: only a run that writes its results
// file hashes uploads, so the others never map it.
#pragma once

namespace host {

inline constexpr const char* kNettleLibraryName = "libnettle.so.8";

}  // namespace host
