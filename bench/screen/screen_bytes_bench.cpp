// Bytes the terminal front end sends for everyday screen changes, beside a
// full repaint of the same screen: one keystroke that moves the setup main
// menu's bar, and opening and closing a help-sized window. The terminal is
// an xterm-256color of 80 x 25 whose output goes to a scratch file.
//
//   build/bench/screen_bytes_bench [terminal type]

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/front_end.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "toolkit/animated_text.h"
#include "toolkit/init_video.h"
#include "toolkit/popup_menu.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

struct Recorder {
  std::FILE* out = nullptr;
  int keyFd = -1;
  std::vector<std::string> keys;  // fed one per presentation while set
  std::size_t nextKey = 0;
  std::vector<long> sizes;        // output size at each presentation
};

Recorder recorder;

long OutputSize() {
  std::fflush(recorder.out);
  struct stat info {};
  fstat(fileno(recorder.out), &info);
  return static_cast<long>(info.st_size);
}

void OnPresent() {
  recorder.sizes.push_back(OutputSize());
  if (recorder.nextKey < recorder.keys.size()) {
    const std::string& key = recorder.keys[recorder.nextKey++];
    if (write(recorder.keyFd, key.data(), key.size()) < 0) std::exit(1);
  }
}

void Present() { screen::ActiveFrontEnd()->Present(); }

// The setup program's main screen: a shaded desktop, a panel and the menu.
void DrawMainScreen() {
  FillWindow(0xB1, 0x13);
  WriteStrAttr(1, 1, RepeatChar(' ', 80), 0x70);
  WriteStrAttr(28, 1, "Upload checker setup", 0x70);
  OpenWindow({.mode = WindowMode::BoxOnly, .x = 20, .y = 8, .width = 42, .height = 12, .attr = 0x1F,
              .frame = Frame::Double, .frameAttr = 0x1B, .title = "Main menu",
              .titlePos = TitlePos::TopCentre, .titleAttr = 0x1E, .shadow = Shadow::Grey});
  const char* entries[] = {"Node Configuration", "Paths and Filenames", "General Setup",
                           "Load node file", "Save and exit", "Quit without saving"};
  for (int i = 0; i < 6; ++i) SetMenuEntry(i + 1, entries[i]);
}

std::uint16_t RunMenu(const std::vector<std::string>& keys) {
  recorder.keys = keys;
  recorder.nextKey = 0;
  recorder.sizes.clear();
  std::uint16_t choice = PopupMenu({.x = 29, .y = 11, .maxRows = 6, .attr = 0x13, .frameAttr = 0x11,
                                    .count = 6, .hotAttr = 0x1B, .barAttr = 0x1F});
  recorder.keys.clear();
  return choice;
}

// A help page: exploding as the setup program opens it, or cleared at once.
void OpenHelpWindow(Effect effect) {
  OpenWindow({.x = 10, .y = 6, .width = 60, .height = 12, .attr = 0x70, .effect = effect,
              .frame = Frame::DoubleTopBottom, .frameAttr = 0x7F, .title = "Receive Directory",
              .titleAttr = 0x7E, .shadow = Shadow::Grey});
  const char* lines[] = {"The receive directory is where the transfer", "protocol puts the uploaded files.",
                         "The checker examines every file found there", "and then empties it.",
                         "Press any key to continue"};
  for (int i = 0; i < 5; ++i)
    AnimateText(static_cast<std::uint8_t>(2 + 2 * i), lines[i], 0x70, TextEffect::SlideFromRight,
                0);
}

void Report(const char* what, long bytes, long full) {
  std::printf("%-40s %7ld bytes  %6.2f%% of a full repaint\n", what, bytes, 100.0 * static_cast<double>(bytes) / static_cast<double>(full));
}

}  // namespace

int main(int argc, char** argv) {
  char path[] = "/tmp/mervo-bench-XXXXXX";
  int outFd = mkstemp(path);
  int pipeFds[2];
  if (outFd < 0 || pipe(pipeFds) != 0) return 1;
  unlink(path);
  recorder.out = fdopen(outFd, "w");
  recorder.keyFd = pipeFds[1];
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);

  screen::TerminalOptions options;
  options.output = recorder.out;
  options.inputFd = pipeFds[0];
  options.termName = argc > 1 ? argv[1] : "xterm-256color";
  options.onPresent = OnPresent;
  if (!screen::StartTerminal(options)) return 1;
  InitVideo();
  DrawMainScreen();

  // A keystroke: the menu is shown, Down moves the bar, Enter picks.
  RunMenu({"\x1b[B", "\r"});
  long keystroke = recorder.sizes.at(1) - recorder.sizes.at(0);

  long before = OutputSize();
  screen::RepaintTerminal();
  long full = OutputSize() - before;

  before = OutputSize();
  OpenHelpWindow(Effect::Explode);
  Present();
  long open = OutputSize() - before;

  before = OutputSize();
  CloseWindow();
  Present();
  long close = OutputSize() - before;

  before = OutputSize();
  OpenHelpWindow(Effect::Clear);
  Present();
  long openAtOnce = OutputSize() - before;
  CloseWindow();

  CloseWindow();
  screen::ShutdownScreen();
  std::printf("Terminal bytes, %s, 80 x 25\n", options.termName);
  std::printf("%-40s %7ld bytes\n", "full repaint of the main menu screen", full);
  Report("one keystroke moving the menu bar", keystroke, full);
  Report("opening a help window, exploding", open, full);
  Report("closing it again", close, full);
  Report("opening it cleared at once", openAtOnce, full);
  std::printf("goal: a keystroke under 5%% of a full repaint: %s\n", 100 * keystroke < 5 * full ? "met" : "NOT met");
  return 0;
}
