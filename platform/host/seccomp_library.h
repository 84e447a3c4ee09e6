// libseccomp, loaded when the first parsing child is about to be made (in
// the checker, so the child finds it in memory): a run without archives
// never maps it.
#pragma once

#include <string>

namespace host {

inline constexpr const char* kSeccompLibraryName = "libseccomp.so.2";

// Loads it once for the run; the complaint when it cannot, else empty.
std::string LoadSeccompLibrary();

bool SeccompLibraryLoaded();

}  // namespace host
