// A full-screen program for the pseudo-terminal tests of the key path: it
// writes the code of every key it reads, one a line, to the file named by
// MERVO_KEY_LOG ("ready" first), clears a small box from its middle outwards
// on each F1 so that the screen is busy while input queues up, ends on q,
// and crashes on F12 with a store to an address that is never mapped.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screen/keyboard.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "platform/screen/text_window.h"
#include "tests/platform/screen/key_numbers.h"

namespace {

volatile std::uintptr_t nowhere = 16;   // read at run time, so no compiler sees the fault

void LogLine(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) < 0) std::exit(3);
}

// A few milliseconds a step, as a window opening with an effect takes them.
void ClearBoxOutwards() {
  for (int step = 1; step <= 6; ++step) {
    screen::Delay(3);
    screen::Window(36 - step, 12 - step / 2, 36 + step, 13 + step / 2);
    screen::SetTextAttr(0x70);
    screen::ClrScr();
  }
  screen::Window(1, 1, 80, 25);
  screen::SetTextAttr(0x07);
  screen::ClrScr();
}

int LogKeys(int log) {
  LogLine(log, "ready");
  for (;;) {
    int code = CodeOf(screen::ReadBiosKey());
    LogLine(log, std::to_string(code));
    if (code == 'q') return 0;
    if (code == kF12) *reinterpret_cast<volatile int*>(nowhere) = 1;
    if (code == kF1) ClearBoxOutwards();
  }
}

}  // namespace

int main() {
  const char* logPath = std::getenv("MERVO_KEY_LOG");
  if (logPath == nullptr) return 2;
  int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  if (log < 0) return 2;
  if (!screen::StartTerminal()) return 1;
  return screen::RunOnScreen([log] { return LogKeys(log); });
}
