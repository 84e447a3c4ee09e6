// The local screen: standard output, bytes unchanged.
#pragma once

#include <string_view>

namespace host {

void WriteLocalScreen(std::string_view text);

// While one lives, the texts written to the local screen are kept and go to
// standard output together when it ends: for lines that follow one another
// with nothing between them that waits (an outside program, a lock, a move,
// a pause), so that no line is shown later than it would have been.
class ScreenBatch {
 public:
  ScreenBatch();
  ~ScreenBatch();
  ScreenBatch(const ScreenBatch&) = delete;
  ScreenBatch& operator=(const ScreenBatch&) = delete;
};

// Hands everything written so far to standard output (before an outside
// program writes to the same screen, so the order stays right).
void FlushLocalScreen();

// Clears the screen when standard output is a terminal; else does nothing.
void ClearLocalScreen();

// A copy of a message the sysop must see (a refusal, a run-time error) on
// standard error, for a node script that sends standard output elsewhere;
// nothing when standard error is the same file as standard output (one
// terminal, one log), where the message would show twice.
void CopyToStandardError(std::string_view text);

}  // namespace host
