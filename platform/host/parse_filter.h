// The system calls a parsing child may make: reading its file (read, pread64,
// lseek, fstat, newfstatat on that descriptor), managing its memory (mmap,
// munmap, mremap, brk, madvise), writing to its answer pipe, waking futex
// waiters (libxml2's one-time start-up does), returning from a
// signal handler and ending. Any other call kills the child.
//
// The filter is compiled by libseccomp once, in the checker; a child only
// installs the finished program, which is two system calls.
#pragma once

#include <linux/filter.h>

#include <vector>

namespace host {

using FilterProgram = std::vector<sock_filter>;

// The filter for a child holding its file at `fileFd` and its answer pipe
// at `answerFd`. Empty when libseccomp is not loaded or cannot build it.
FilterProgram CompileParseFilter(int fileFd, int answerFd);

// Installs the program for the rest of the process's life. False when it is
// empty or the kernel takes no filter; the child then goes on under its
// other limits.
bool InstallParseFilter(const FilterProgram& program);

}  // namespace host
