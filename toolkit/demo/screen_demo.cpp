// A small demonstration of the toolkit on the terminal: a desktop, a panel,
// an animated line, a pop-up menu and the windows it opens. Not installed;
// the terminal test drives it in tmux.
//
//   mervo_screen_demo [--dump FILE]
//
// With --dump, the visible cells (80 x 25 x 2 bytes) and then the cursor
// (column, row, 1 when shown) are written to FILE each time the screen is
// shown, so a test can compare them with what the terminal displays.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"
#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"
#include "toolkit/animated_text.h"
#include "toolkit/init_video.h"
#include "toolkit/popup_menu.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

// Menu entry numbers, which start at 1 because RunDemo takes 0 as leaving the menu without a
// choice. kEntries is the menu's entry count, so kExit must stay the last one.
enum Choice { kHelp = 1, kNested, kAnimations, kKeys, kEleven, kExit, kEntries = kExit };

void DumpScreen(const std::string& path) {
  // The dump is built under another name and then renamed to path, so a test that polls path
  // doesn't read half a dump. A whole one is 4003 bytes: 4000 for the cells and 3 for the cursor.
  std::string temporary = path + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(screen::VideoMemory(), 1, screen::kRows * screen::kRowBytes, file);
  unsigned char cursor[3] = {static_cast<unsigned char>(screen::CursorScreenColumn()),
                             static_cast<unsigned char>(screen::CursorScreenRow()),
                             static_cast<unsigned char>(screen::CursorHidden() ? 0 : 1)};
  std::fwrite(cursor, 1, sizeof cursor, file);
  std::fclose(file);
  std::rename(temporary.c_str(), path.c_str());
}

void DrawDesktop() {
  FillWindow(0xB0, 0x17);
  WriteStrAttr(1, 1, RepeatChar(' ', 80), 0x70);
  WriteStrAttr(30, 1, "Toolkit demonstration", 0x70);
  WriteStrAttr(1, 25, RepeatChar(' ', 80), 0x70);
  WriteStrAttr(2, 25, "\x18\x19 move   Enter choose   first letter picks   ESC ends", 0x70);
  // A box-only panel isn't counted as an open window, so it needs no CloseWindow, and the text
  // below goes in by absolute screen position.
  OpenWindow({.mode = WindowMode::BoxOnly, .x = 3, .y = 4, .width = 32, .height = 8, .attr = 0x1F,
              .frame = Frame::Double, .frameAttr = 0x1B, .title = "Panel",
              .titlePos = TitlePos::TopCentre, .titleAttr = 0x1E, .shadow = Shadow::Grey});
  WriteStrAttr(5, 6, "A box drawn without saving", 0x1F);
  WriteStrAttr(5, 7, "the screen: double frame,", 0x1F);
  WriteStrAttr(5, 8, "centred title, grey shadow.", 0x1F);
  WriteStrAttr(5, 9, "\x10 \x11 \x1e \x1f \xdb\xb2\xb1\xb0 \xc9\xcd\xbb \xda\xc4\xbf", 0x1E);
}

void ShowBanner() {
  // Stays open beneath the menu and the chosen pages until RunDemo's last CloseWindow. Height 3
  // leaves one interior row, the row 1 that AnimateText writes on.
  OpenWindow({.x = 8, .y = 18, .width = 66, .height = 3, .attr = 0x30, .frame = Frame::Single,
              .frameAttr = 0x3F});
  AnimateText(1, "Welcome to the text window toolkit", 0x30, TextEffect::SlideFromRight, 0);
}

void ShowHelp() {
  CursorOff();
  OpenWindow({.x = 10, .y = 5, .width = 60, .height = 12, .attr = 0x70, .effect = Effect::Explode,
              .frame = Frame::DoubleTopBottom, .frameAttr = 0x7F, .title = "Help",
              .titleAttr = 0x7E, .shadow = Shadow::Grey});
  AnimateText(2, "A help page explodes open over the screen,", 0x70, TextEffect::SlideFromRight, 0);
  AnimateText(3, "shows a few centred lines and closes on any", 0x70, TextEffect::SlideFromRight,
              0);
  AnimateText(4, "key, giving the screen beneath back unchanged.", 0x70, TextEffect::SlideFromRight,
              0);
  AnimateText(7, "Press any key", 0x7E, TextEffect::GrowFromCentre, 0);
  ReadKeyCode();
  CloseWindow();
}

void ShowNested() {
  const char* titles[] = {"One", "Two", "Three"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    auto offset = static_cast<std::uint8_t>(4 * i);
    // The offset is 0, 4 and 8, so the corners are at 6,4, 14,8 and 22,12 and the windows overlap.
    // The title positions are 0, 2 and 4.
    OpenWindow({.x = static_cast<std::uint8_t>(6 + 2 * offset),
                .y = static_cast<std::uint8_t>(4 + offset), .width = 34, .height = 8,
                .attr = static_cast<std::uint8_t>(0x1F + 0x10 * i),
                .frame = static_cast<Frame>(1 + i), .frameAttr = 0x1E, .title = titles[i],
                .titlePos = static_cast<TitlePos>(i * 2), .titleAttr = 0x1E,
                .shadow = Shadow::Black});
    screen::Write("Window " + std::string(titles[i]) + ": a key opens the next, then each closes.");
  }
  CursorOn();
  // One close for each window opened above; a missing one would leave a window on the stack under
  // the menu.
  for (int i = 0; i < 3; ++i) {
    ReadKeyCode();
    CloseWindow();
  }
}

void ShowAnimations() {
  OpenWindow({.x = 12, .y = 6, .width = 56, .height = 9, .attr = 0x4F, .effect = Effect::Explode,
              .frame = Frame::Single, .frameAttr = 0x4E, .title = "Effects",
              .titlePos = TitlePos::BottomCentre, .titleAttr = 0x4E, .shadow = Shadow::Grey});
  // One row per effect, rows 2 to 6 of the 7 inside the frame. Each line has 23 characters, padded
  // to 24, so a slide takes 24 steps of 15 ms, or 360 ms, and the two effects that work by halves
  // take 12 steps.
  for (std::uint8_t effect = 0; effect <= 4; ++effect)
    AnimateText(static_cast<std::uint8_t>(effect + 2),
                "Effect " + std::to_string(effect) + " shows the line", 0x4F,
                static_cast<TextEffect>(effect), 15);
  ReadKeyCode();
  CloseWindow();
}

// Shows the code of every key pressed, the latest on the bottom row; q ends.
void ShowKeyCodes() {
  OpenWindow({.x = 50, .y = 3, .width = 28, .height = 20, .attr = 0x5F, .frame = Frame::Single,
              .frameAttr = 0x5E, .title = "Key codes", .titlePos = TitlePos::TopCentre,
              .titleAttr = 0x5E});
  screen::Write("Press keys; q ends.");
  for (;;) {
    std::uint8_t code = ReadKeyCode();
    // The line break goes before the text, so the newest code stays on the last row; a break after
    // it would scroll and leave that row blank.
    screen::Write("\r\nKey code " + std::to_string(code));
    if (code == 'q') break;
  }
  CloseWindow();
}

void OpenElevenWindows() {
  // The banner already takes one of the ten places, so nine of these open and the tenth, i = 9,
  // ends the program.
  for (std::uint8_t i = 0; i < 11; ++i)
    OpenWindow({.x = static_cast<std::uint8_t>(2 + 3 * i), .y = static_cast<std::uint8_t>(3 + i),
                .width = 20, .height = 6, .attr = 0x2F, .frame = Frame::Single, .frameAttr = 0x2E});
}

void FillMenu() {
  SetMenuEntry(kHelp, "Help window");
  SetMenuEntry(kNested, "Nested windows");
  SetMenuEntry(kAnimations, "Animations");
  SetMenuEntry(kKeys, "Key codes");
  SetMenuEntry(kEleven, "Eleven windows");
  SetMenuEntry(kExit, "Quit");
}

int RunDemo() {
  InitVideo();
  DrawDesktop();
  ShowBanner();
  FillMenu();
  std::uint16_t choice = kHelp;
  for (;;) {
    // The last choice goes back in as the initial entry, so the menu reopens where it was left. A
    // choice of 0 never gets here, since it ends the loop.
    choice = PopupMenu({.x = 44, .y = 4, .maxRows = kEntries, .attr = 0x13, .frame = Frame::Double,
                        .frameAttr = 0x11, .title = "Menu", .titleAttr = 0x1E,
                        .shadow = Shadow::Grey, .count = kEntries, .hotAttr = 0x1B, .barAttr = 0x1F,
                        .initial = static_cast<std::uint8_t>(choice)});
    // The menu's window is closed before the chosen page opens, so that the page's own CloseWindow
    // leaves the banner on top.
    CloseWindow();
    if (choice == kHelp) ShowHelp();
    if (choice == kNested) ShowNested();
    if (choice == kAnimations) ShowAnimations();
    if (choice == kKeys) ShowKeyCodes();
    if (choice == kEleven) OpenElevenWindows();
    if (choice == kExit || choice == 0) break;
  }
  CloseWindow();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  screen::TerminalOptions options;
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
    std::string path = argv[2];
    // path is copied into the callback, because the local string is gone when the block ends and
    // the callback runs later, each time the screen is shown.
    options.onPresent = [path] { DumpScreen(path); };
  }
  if (!screen::StartTerminal(options)) return 1;
  return screen::RunOnScreen(RunDemo);
}
