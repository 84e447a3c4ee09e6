// The one name of a host directory with every symbolic link followed, so
// that two settings naming one directory by different ways compare equal.
#pragma once

#include <optional>
#include <string>

namespace host {

// The absolute path with no link, "." or ".." in it, or nothing when the
// path does not exist.
std::optional<std::string> RealPath(const std::string& hostPath);

}  // namespace host
