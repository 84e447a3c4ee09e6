// The system calls a parsing child may make: reading its file (read, pread64,
// lseek, fstat, newfstatat on that descriptor), managing its memory (mmap,
// munmap, mremap, brk, madvise), writing to its answer pipe, waking futex
// waiters (libxml2's one-time start-up does), returning from a
// signal handler and ending. Any other call kills the child.
#pragma once

namespace host {

// Installs the filter for the rest of the process's life. False when the
// kernel takes no filter, or libseccomp was not loaded before the child was
// made; the child then goes on under its other limits.
bool FilterParseCalls(int fileFd, int answerFd);

}  // namespace host
