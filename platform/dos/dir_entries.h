// The names in a directory, read straight from the kernel through a
// descriptor, with no directory stream set up around it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Every name from the descriptor's reading position on, "." and ".." left
// out, in the kernel's order. The caller opens the descriptor (a fresh one
// of its own, or a duplicate wound back to the start) and closes it.
// Returns 0, or the errno of the read.
int NamesFrom(int listFd, std::vector<std::string>& names);

// The same names handed to `visit` one by one, kept nowhere (a pass over a
// large directory that looks for a few of them).
int EachNameFrom(int listFd, const std::function<void(std::string_view)>& visit);

}  // namespace dos
