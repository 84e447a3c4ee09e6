// The names in a directory, read straight from the kernel through a
// descriptor, with no directory stream set up around it.
#pragma once

#include <string>
#include <vector>

namespace dos {

// Every name from the descriptor's reading position on, "." and ".." left
// out, in the kernel's order. The caller opens the descriptor (a fresh one
// of its own, or a duplicate wound back to the start) and closes it.
// Returns 0, or the errno of the read.
int NamesFrom(int listFd, std::vector<std::string>& names);

}  // namespace dos
