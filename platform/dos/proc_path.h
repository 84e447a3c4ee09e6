// The name under /proc by which an open descriptor reaches the very file it
// was opened on, whatever has since taken that file's name.
#pragma once

#include <string>

namespace dos {

inline std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace dos
