// A watch over a running outside program, asked at a steady pace while the
// program runs: answering true ends the program with its whole process
// group (the checker's limits on what an engine may unpack use it).
#pragma once

#include <chrono>
#include <functional>

namespace host {

using ProgramWatch = std::function<bool()>;

inline constexpr std::chrono::milliseconds kWatchPeriod{100};

}  // namespace host
