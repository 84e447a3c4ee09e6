// A full-screen program for the pseudo-terminal tests of the key path: it
// writes the code of every key it reads, one a line, to the file named by
// MERVO_KEY_LOG ("ready" first), opens and closes a small exploding window
// on each F1 so that the screen is busy while input queues up, ends on q,
// and crashes on F12 with a store to an address that is never mapped.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "toolkit/init_video.h"
#include "toolkit/key_codes.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr std::uint8_t kKeyF12 = 0x86;  // its scan code, with bit 7 set already
volatile std::uintptr_t nowhere = 16;   // read at run time, so no compiler sees the fault

void LogLine(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) < 0) std::exit(3);
}

int LogKeys(int log) {
  InitVideo();
  LogLine(log, "ready");
  for (;;) {
    std::uint8_t code = ReadKeyCode();
    LogLine(log, std::to_string(code));
    if (code == 'q') return 0;
    if (code == kKeyF12) *reinterpret_cast<volatile int*>(nowhere) = 1;
    if (code == kKeyF1) {
      OpenWindow({.x = 30, .y = 10, .width = 12, .height = 6, .attr = 0x70, .effect = Effect::Explode,
                  .frame = Frame::Single, .frameAttr = 0x7F, .title = "Help", .titleAttr = 0x7E,
                  .shadow = Shadow::Grey});
      CloseWindow();
    }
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
