#include "platform/screen/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>

#include "platform/screen/bell_limit.h"
#include "platform/screen/cp437.h"
#include "platform/screen/curses_port.h"
#include "platform/screen/front_end.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal_signals.h"
#include "platform/screen/terminal_style.h"
#include "platform/screen/text_window.h"
#include "platform/screen/too_small.h"
#include "platform/screen/video_buffer.h"

namespace screen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kVisibleBytes = kRows * kRowBytes;
// Frames of an animation closer together than this are not sent: a display
// shows about 60 a second, and a slow link would only queue them.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

namespace cp = curses_port;

struct Terminal final : FrontEnd {
  TerminalOptions options;
  std::FILE* inputFile = nullptr;
  int inFd = 0;
  int outFd = 1;
  KeyDecoder decoder;
  Clock::time_point pendingSince;
  Clock::time_point lastPresent;
  ColourDepth depth = ColourDepth::kSixteen;
  bool utf8 = true;
  bool lineDrawing = false;  // the terminal's VT100 line-drawing set, outside UTF-8
  std::string exitClear;     // for terminals without an alternate screen
  std::bitset<130> pairsMade;
  std::array<std::uint8_t, kVisibleBytes> shown{};
  bool shownValid = false;
  bool tooSmall = false;
  TooSmallState tooSmallState;
  CursorLook shownCursor = CursorLook::kHidden;
  bool cursorShapeSent = false;
  BellLimit bellLimit;

  std::string Open();
  void Present() override;
  void PresentBeforeDelay(unsigned ms) override {
    if (std::chrono::milliseconds(ms) >= kFrameInterval || Clock::now() - lastPresent >= kFrameInterval)
      Present();
  }
  void PollKeys(bool wait) override;
  void Pause(unsigned ms) override;
  // A tone has no terminal equivalent but the bell.
  void Bell() override {
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    if (BellDue(bellLimit, now)) cp::Beep();
  }
  void Tone(unsigned hertz) override {
    if (hertz > 0) Bell();
  }
  void Shutdown(const std::string& message) override;

  void Repaint() {
    cp::ForceFullRedraw();
    shownValid = false;
    Present();
  }

 private:
  void TakeSize();
  void AskForFullSize();
  void ShowTooSmall();
  void KeyWhileTooSmall(BiosKey key);
  void DrawCell(int col, int row, std::uint8_t ch, std::uint8_t attr);
  int PairOf(const CellStyle& style);
  void ShowCursor();
  void Queue(const std::vector<BiosKey>& keys);
  void TakeSignals();
  void Suspend();
  void ResetCursorStyle();
  bool WaitForInput(int timeoutMs);
  void ReadWaitingInput();
};

Terminal* active = nullptr;

// Puts the cursor's style back as the user had it: DECSCUSR 0 is the
// terminal's own default. Terminfo's Se is only the fallback, since for
// xterm and tmux it is a steady block whatever the user's cursor was.
std::string CursorStyleReset() {
  std::string shape = cp::Capability("Ss");
  return shape.empty() ? cp::Capability("Se") : cp::WithParameter(shape, 0);
}

// The terminal's own line-drawing set is the VT100 one when its acsc table
// maps every letter to itself; other tables (the PC codes of TERM=ansi)
// would send bytes above 7Fh, which outside UTF-8 are taken as text.
bool HasVt100LineDrawing() {
  std::string table = cp::Capability("acsc");
  if (table.empty() || table.size() % 2 != 0 || cp::Capability("smacs").empty()) return false;
  for (std::size_t i = 0; i < table.size(); i += 2) {
    if (table[i] != table[i + 1] || static_cast<unsigned char>(table[i]) > 0x7F) return false;
  }
  return true;
}

// Why the terminal cannot show the screen; empty when it can.
std::string Terminal::Open() {
  std::setlocale(LC_CTYPE, "");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder.utf8 = utf8;
  std::FILE* output = options.output != nullptr ? options.output : stdout;
  inFd = options.inputFd >= 0 ? options.inputFd : STDIN_FILENO;
  outFd = fileno(output);
  inputFile = fdopen(dup(inFd), "r");
  SaveTerminalModes(inFd);
  InstallStartSignals();
  SetFatalSignalCleanup(options.onFatalSignal);
  std::string problem;
  if (!cp::Open(options.termName, output, inputFile)) {
    problem = "The terminal type is not known; set TERM.";
  } else if (cp::Capability("cup").empty()) {
    cp::Close();
    RestoreTerminalModes();
    const char* name = options.termName != nullptr ? options.termName : std::getenv("TERM");
    problem = "The terminal type " + std::string(name != nullptr ? name : "") +
              " cannot place the cursor, which a full-screen program needs; set TERM.";
  }
  if (!problem.empty()) {
    EndTeardown();
    if (inputFile != nullptr) std::fclose(inputFile);
    inputFile = nullptr;
    return problem;
  }
  if (options.monochrome || !cp::HasColours()) {
    depth = ColourDepth::kMonochrome;
  } else {
    cp::StartColours();
    depth = cp::Colours() >= 16 && cp::ColourPairs() > 128 ? ColourDepth::kSixteen : ColourDepth::kEight;
  }
  lineDrawing = !utf8 && HasVt100LineDrawing();
  // Without an alternate screen the last screen would stay on the terminal;
  // the end clears it in the default colours, cursor at the top left.
  std::string alternateScreenEnd = cp::Rendered(cp::Capability("rmcup"));
  if (alternateScreenEnd.empty()) exitClear = cp::Rendered(cp::Capability("sgr0")) + cp::Rendered(cp::Capability("clear"));
  SetRestoreText(cp::Rendered(cp::Capability("sgr0")) + cp::Rendered(cp::Capability("cnorm")) +
                 cp::Rendered(CursorStyleReset()) + alternateScreenEnd + exitClear, outFd);
  TakeSize();
  if (tooSmall) AskForFullSize();
  CatchStopAndContinue();
  return {};
}

// Many terminals honour the xterm request to resize the window; the others
// ignore it. A moment is given for the new size to arrive.
void Terminal::AskForFullSize() {
  if (!isatty(outFd)) return;
  std::string request = FullSizeRequest(cp::Columns(), cp::Lines());
  if (write(outFd, request.data(), request.size()) < 0) return;
  for (int i = 0; i < 10 && tooSmall; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TakeSize();
  }
}

void Terminal::TakeSize() {
  winsize size{};
  if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    cp::Resize(size.ws_row, size.ws_col);
  tooSmall = cp::Lines() < kRows || cp::Columns() < kColumns;
  if (!tooSmall) tooSmallState = TooSmallState{};
  cp::ForceFullRedraw();
  cp::Erase();
  shownValid = false;
}

void Terminal::ShowTooSmall() {
  cp::Erase();
  int cols = cp::Columns();
  int rows = cp::Lines();
  std::vector<std::string> lines = TooSmallLines(tooSmallState, cols, rows);
  int count = static_cast<int>(lines.size());
  int top = rows / 2 - count / 2 < 0 ? 0 : rows / 2 - count / 2;
  for (int i = 0; i < count; ++i) {
    std::string text = lines[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(cols));
    cp::PutText(top + i, (cols - static_cast<int>(text.size())) / 2, text);
  }
  cp::CursorVisibility(0);
  cp::Refresh();
}

// Nothing the user sees could be meant by a key, but Ctrl-C leaves.
void Terminal::KeyWhileTooSmall(BiosKey key) {
  bool unsaved = options.unsavedChanges && options.unsavedChanges();
  switch (screen::KeyWhileTooSmall(tooSmallState, key, unsaved)) {
    case TooSmallAction::kNothing: break;
    case TooSmallAction::kRedraw: ShowTooSmall(); break;
    case TooSmallAction::kLeave: throw ProgramEnded{0, {}};
  }
}

int Terminal::PairOf(const CellStyle& style) {
  if (depth == ColourDepth::kMonochrome) return 0;
  int colours = depth == ColourDepth::kSixteen ? 16 : 8;
  int pair = 1 + style.fg + colours * style.bg;
  if (!pairsMade[static_cast<std::size_t>(pair)]) {
    cp::InitPair(pair, style.fg, style.bg);
    pairsMade.set(static_cast<std::size_t>(pair));
  }
  return pair;
}

void Terminal::DrawCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  CellStyle style = StyleOf(attr, depth);
  cp::Video video{style.bold, style.blink, style.reverse, style.underline, style.dim};
  int pair = PairOf(style);
  if (style.hidden || ch == 0) ch = kBlank;
  if (utf8) {
    auto glyph = static_cast<wchar_t>(UnicodeOf(ch));
    if (wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(AsciiFallbackOf(ch));
    cp::PutWide(row - 1, col - 1, glyph, video, pair);
  } else if (char letter = lineDrawing ? AcsLetterOf(ch) : 0) {
    cp::PutLineDrawing(row - 1, col - 1, letter, video, pair);
  } else {
    cp::PutAscii(row - 1, col - 1, AsciiFallbackOf(ch), video, pair);
  }
}

void Terminal::ShowCursor() {
  CursorLook look = CursorLookOf(CursorStartLine(), CursorEndLine());
  if (look == CursorLook::kHidden) {
    cp::CursorVisibility(0);
  } else {
    cp::CursorVisibility(look == CursorLook::kBlock ? 2 : 1);
    cp::MoveCursor(CursorScreenRow() - 1, CursorScreenColumn() - 1);
  }
  cp::Refresh();
  if (look == CursorLook::kHidden || (cursorShapeSent && look == shownCursor)) return;
  // DECSCUSR where the terminal has it: 2 steady block, 4 steady underline.
  std::string shape = cp::Capability("Ss");
  if (!shape.empty()) {
    std::string text = cp::WithParameter(shape, look == CursorLook::kBlock ? 2 : 4);
    if (write(outFd, text.data(), text.size()) < 0) return;
    cursorShapeSent = true;
  }
  shownCursor = look;
}

void Terminal::Present() {
  if (TakeResize()) TakeSize();
  if (tooSmall) {
    ShowTooSmall();
  } else {
    const std::uint8_t* cells = VideoMemory();
    for (std::size_t i = 0; i < kVisibleBytes; i += 2) {
      if (shownValid && shown[i] == cells[i] && shown[i + 1] == cells[i + 1]) continue;
      int cell = static_cast<int>(i / 2);
      DrawCell(cell % kColumns + 1, cell / kColumns + 1, cells[i], cells[i + 1]);
      shown[i] = cells[i];
      shown[i + 1] = cells[i + 1];
    }
    shownValid = true;
    ShowCursor();
  }
  lastPresent = Clock::now();
  if (options.onPresent) options.onPresent();
}

// Keys go to the queue; a refused character asks for the bell instead,
// which the bell limit rings once however many come together.
void Terminal::Queue(const std::vector<BiosKey>& keys) {
  for (std::size_t refused = TakeRefused(decoder); refused > 0; --refused) Bell();
  for (BiosKey key : keys) {
    if (tooSmall) {
      KeyWhileTooSmall(key);
    } else {
      QueueKey(key);
    }
  }
}

void Terminal::ResetCursorStyle() {
  if (!cursorShapeSent) return;
  std::string reset = CursorStyleReset();
  if (!reset.empty() && write(outFd, reset.data(), reset.size()) < 0) return;
  cursorShapeSent = false;
}

// A stop gives the terminal back as the end does, stops, and once continued
// takes the terminal again (at whatever size it has now) and repaints. The
// stop stays pending until StopUntilContinued, resize is blocked throughout
// by the caller, and a continue only sets a flag.
void Terminal::Suspend() {
  ResetCursorStyle();
  IgnoreInterrupts();
  cp::Suspend();
  RestoreTerminalModes();
  StopUntilContinued();
  TakeSize();
  Repaint();
  CatchInterrupts();
}

// A pending stop, and what the signal handlers noted: a continue (after a
// stop the program did not make itself: repainted), a resize.
void Terminal::TakeSignals() {
  EmptySignalWake();
  BlockResize();
  if (TakeStopRequest()) Suspend();
  UnblockResize();
  bool continued = TakeContinued();
  bool resized = TakeResize();
  if (resized) TakeSize();
  if (continued || resized) Repaint();
}

// Waits up to timeoutMs (-1: no limit) for bytes; true when there are some.
// A resize, stop or continue that arrives meanwhile is taken at once.
bool Terminal::WaitForInput(int timeoutMs) {
  pollfd waits[3] = {{inFd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}, {StopRequestFd(), POLLIN, 0}};
  int ready = poll(waits, 3, timeoutMs);
  bool interrupted = ready < 0 && errno == EINTR;
  if (interrupted || (ready > 0 && (waits[1].revents != 0 || waits[2].revents != 0))) TakeSignals();
  return ready > 0 && waits[0].revents != 0;
}

// Sleeps, waking for the signals only.
void Terminal::Pause(unsigned ms) {
  auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    pollfd wakes[2] = {{SignalWakeFd(), POLLIN, 0}, {StopRequestFd(), POLLIN, 0}};
    if (poll(wakes, 2, static_cast<int>(left)) != 0) TakeSignals();
  }
}

// Reads and decodes every byte that is waiting, so that no sequence is cut
// where one read ends, however long the backlog. A sequence still unfinished
// with nothing more in the kernel's buffer starts the escape delay now.
void Terminal::ReadWaitingInput() {
  do {
    char bytes[256];
    ssize_t count = read(inFd, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (count <= 0) {
      // The terminal has gone away: nobody is left to answer.
      throw ProgramEnded{1, {}};
    }
    Queue(DecodeKeys(decoder, std::string_view(bytes, static_cast<std::size_t>(count))));
  } while (WaitForInput(0));
  if (DecoderWaiting(decoder)) pendingSince = Clock::now();
}

// Reads until a key is queued (wait) or nothing more is there (no wait). An
// unfinished sequence becomes keys of its own (a lone ESC the ESC key) only
// once the escape delay has passed with nothing more arriving.
void Terminal::PollKeys(bool wait) {
  while (!KeysQueued()) {
    int timeout = wait ? -1 : 0;
    if (DecoderWaiting(decoder)) {
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pendingSince);
      int left = options.escapeDelayMs - static_cast<int>(waited.count());
      if (left <= 0 && !WaitForInput(0)) {
        Queue(FlushKeys(decoder));
        continue;
      }
      timeout = left < 0 ? 0 : left;
    }
    bool got = WaitForInput(timeout);
    if (got) ReadWaitingInput();
    if (!wait && !got && !DecoderWaiting(decoder)) return;
  }
}

void Terminal::Shutdown(const std::string& message) {
  BeginTeardown();
  ResetCursorStyle();
  cp::Close();
  if (inputFile != nullptr) std::fclose(inputFile);
  inputFile = nullptr;
  RestoreTerminalModes();
  if (!exitClear.empty() && write(outFd, exitClear.data(), exitClear.size()) < 0) exitClear.clear();
  EndTeardown();
  if (message.empty()) return;
  std::string line = message.back() == '\n' ? message : message + "\n";
  if (write(outFd, line.data(), line.size()) < 0) return;
}

}  // namespace

bool StartTerminal(TerminalOptions options) {
  if (options.output == nullptr && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) {
    std::fputs("This program needs a terminal for its screen.\n", stderr);
    return false;
  }
  const char* mono = std::getenv("MERVO_MONO");
  if (mono != nullptr && std::strcmp(mono, "1") == 0) options.monochrome = true;
  static Terminal terminal;
  terminal = Terminal{};
  terminal.options = std::move(options);
  if (std::string problem = terminal.Open(); !problem.empty()) {
    std::fputs((problem + "\n").c_str(), stderr);
    return false;
  }
  ClearKeyQueue();
  ClearVideoMemory();
  ResetTextWindow();
  DescribeAdapter(terminal.options.monochrome);
  SetCursorType(6, 7);
  active = &terminal;
  UseFrontEnd(&terminal);
  static bool registered = false;
  if (!registered) std::atexit(ShutdownScreen);
  registered = true;
  return true;
}

void RepaintTerminal() {
  if (active != nullptr && ActiveFrontEnd() == active) active->Repaint();
}

}  // namespace screen
