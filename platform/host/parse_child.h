// Parsing a caller's file in a child process made for the purpose, so that a
// parser that spins, crashes or swallows memory harms nothing but the child.
//
// The child is a fork of the checker with no exec. It holds only the file,
// opened read-only, and the write end of a pipe for its answer; every other
// descriptor is closed. It runs in a process group of its own under a
// wall-clock limit, a CPU-time limit, an address-space limit of its size at
// the fork plus kChildMemory (not in sanitizer builds, whose shadow memory
// is far larger) and, where the kernel allows it, a system-call filter that
// lets it read the file, manage its memory and write its answer, and kills
// it on anything else. Its whole group is killed on every end, and it dies
// with the checker (a break at the keyboard ends the checker as anywhere in
// its own work).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

inline constexpr std::uint64_t kChildMemory = std::uint64_t{1} << 30;

// Reads the file open at the descriptor (which it must not close) and
// returns the answer to send to the parent. A std::bad_alloc thrown counts
// as running out of memory.
using ChildParse = std::function<std::string(int fileFd)>;

struct ChildAnswer {
  bool answered = false;  // the child sent its answer and ended normally
  std::string bytes;      // the answer
  std::string failure;    // else why not, for the local screen: "did not end within 30 s" and the like
};

// Runs `parse` on the file in a child for at most `seconds` of wall-clock
// time (and a second more of CPU time, in case the wall clock fails). An answer longer than `largestAnswer` bytes is refused.
// Whatever the checker must do before the child may parse (loading
// libraries and the data they read from files) is done before this call.
ChildAnswer ParseInChild(const std::string& hostPath, unsigned seconds, std::size_t largestAnswer,
                         const ChildParse& parse);

}  // namespace host
