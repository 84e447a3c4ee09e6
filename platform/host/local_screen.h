// The local screen: standard output, bytes unchanged.
#pragma once

#include <string_view>

namespace host {

void WriteLocalScreen(std::string_view text);

// Hands everything written so far to standard output (before an outside
// program writes to the same screen, so the order stays right).
void FlushLocalScreen();

// Clears the screen when standard output is a terminal; else does nothing.
void ClearLocalScreen();

}  // namespace host
