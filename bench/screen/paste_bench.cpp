// A 64 KiB paste into a text field through the terminal front end, beside a
// single full repaint of the same screen: letters into the node screen's
// system name field (the first 55 stored, the rest refused with the bell),
// letters and Backspace in turn (every key changes the field), and bytes
// that are no UTF-8 at all (refused before they are keys). The keys come
// from a pipe written whole before the field starts, as a paste arrives;
// the output goes to a scratch file. It reports each paste's time, how
// many times the screen was presented meanwhile, and the time as a number
// of full repaints.
//
//   build/bench/paste_bench [KiB] [terminal type]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/screen/front_end.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "setup/field_editor.h"
#include "toolkit/init_video.h"
#include "toolkit/screen_primitives.h"

namespace {

using Clock = std::chrono::steady_clock;

int keyFd = -1;
int presents = 0;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The node screen's shaded desktop under the field, so that a repaint has
// a whole screen to send.
void DrawScreen() {
  FillWindow(0xB1, 0x18);
  WriteStrAttr(1, 1, RepeatChar(' ', 80), 0x1F);
  WriteStrAttr(33, 1, "MervoSet v2.1", 0x1F);
  WriteStrAttr(2, 5, "System Name:", 0x03);
}

double FullRepaintSeconds() {
  constexpr int kRounds = 50;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kRounds; ++i) screen::RepaintTerminal();
  return SecondsSince(start) / kRounds;
}

struct Paste {
  const char* what;
  std::string piece;  // repeated to the paste's size
};

void Measure(const Paste& paste, std::size_t bytes, double repaint) {
  std::string text;
  while (text.size() < bytes) text += paste.piece;
  text.resize(bytes - bytes % paste.piece.size());
  text += "\r";  // Enter leaves the field
  if (write(keyFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(1);
  presents = 0;
  std::uint8_t index = 1;
  Clock::time_point start = Clock::now();
  EditField({.x = 11, .y = 4, .width = 60, .maxLen = 55}, "", index, 3);
  double seconds = SecondsSince(start);
  std::printf("%-44s %8.3f s  %5d presentations  %8.1f full repaints\n", paste.what, seconds, presents,
              seconds / repaint);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t kib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  char path[] = "/tmp/mervo-bench-XXXXXX";
  int outFd = mkstemp(path);
  int pipeFds[2];
  if (outFd < 0 || pipe(pipeFds) != 0) return 1;
  unlink(path);
  // Room for the whole paste, so that it waits in the pipe as a paste waits
  // in the terminal.
  if (fcntl(pipeFds[1], F_SETPIPE_SZ, static_cast<int>(kib * 1024 + 4096)) < 0) return 1;
  keyFd = pipeFds[1];
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);

  screen::TerminalOptions options;
  options.output = fdopen(outFd, "w");
  options.inputFd = pipeFds[0];
  options.termName = argc > 2 ? argv[2] : "xterm-256color";
  options.onPresent = [] { ++presents; };
  if (!screen::StartTerminal(options)) return 1;
  InitVideo();
  DrawScreen();
  screen::RepaintTerminal();
  double repaint = FullRepaintSeconds();

  const Paste pastes[] = {
      {"letters, 55 stored and the rest refused", "abcdefghij"},
      {"letter and Backspace in turn", "a\x7f"},
      {"ill-formed UTF-8 (overlong A)", "\xc1\x81"},
  };
  std::printf("A %zu KiB paste into a 55-character field, %s, 80 x 25\n", kib, options.termName);
  std::printf("%-44s %8.6f s\n", "one full repaint", repaint);
  double worst = 0;
  for (const Paste& paste : pastes) {
    Clock::time_point start = Clock::now();
    Measure(paste, kib * 1024, repaint);
    worst = std::max(worst, SecondsSince(start));
  }
  screen::ShutdownScreen();
  std::printf("goal: every paste under 1 s: %s\n", worst < 1.0 ? "met" : "NOT met");
  return 0;
}
