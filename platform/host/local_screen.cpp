#include "platform/host/local_screen.h"

#include <unistd.h>

#include <cstdio>

namespace host {

void WriteLocalScreen(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void FlushLocalScreen() { std::fflush(stdout); }

void ClearLocalScreen() {
  if (isatty(STDOUT_FILENO) != 1) return;
  WriteLocalScreen("\x1b[H\x1b[2J");
  FlushLocalScreen();
}

}  // namespace host
