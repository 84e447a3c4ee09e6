// Giving a written file its name so that both outlast a power failure. The
// saves of the configuration and the moves of uploads across file systems
// take the same three steps in the same order: the data to the disk, then
// the name, then the directory that holds the name.
#pragma once

#include <functional>

namespace dos {

// Flushes the data of `fd` to the disk, a write error the disk reports only
// now failing the call before anything is named; then `name` gives the name
// (its result is the call's); then the directory `directoryFd` is flushed,
// so the new name is on the disk before the caller removes anything it
// replaces (a source, a temporary). That last flush is best effort: the
// name is in place by then, and -1 skips it.
int NameDurably(int fd, int directoryFd, const std::function<int()>& name);

}  // namespace dos
