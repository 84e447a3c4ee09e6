/*
 * Runs the screen without a terminal: a single static Headless takes keys from a script and counts
 * frames, delays, bells and tones. StartHeadless resets the shared screen state and installs it;
 * the Push functions then fill the script, and each PollKeys moves one key into the keyboard
 * queue. The read-back functions look at the video buffer directly, so they need no Present first.
 */
#include "platform/screen/headless.h"

#include <deque>
#include <utility>

#include "platform/screen/bell_limit.h"
#include "platform/screen/front_end.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/text_window.h"
#include "platform/screen/video_buffer.h"

namespace screen {
namespace {

struct Headless final : FrontEnd {
  std::deque<BiosKey> script;
  HeadlessCounters counters;
  KeyDecoder decoder;
  std::function<void()> observer;
  BellLimit bellLimit;

  void Present() override {
    ++counters.presents;
    if (observer) observer();
  }
  void PollKeys(bool wait) override {
    if (script.empty()) {
      if (wait) throw OutOfKeys{};
      return;
    }
    QueueKey(script.front());
    script.pop_front();
  }
  void Pause(unsigned ms) override {
    counters.delayedMs += ms;
    ++counters.delays;
  }
  // The clock is the sum of the delays so far.
  void Bell() override {
    // Time moves only through Pause: two bells with no delay between them count once, and a
    // Pause(100) lets the next one count.
    if (BellDue(bellLimit, std::chrono::milliseconds(counters.delayedMs))) ++counters.bells;
  }
  void Tone(unsigned hertz) override { counters.tones.push_back(hertz); }
  void Shutdown(const std::string&) override {}
};

Headless& TheHeadless() {
  // Being static, it outlives StartHeadless, so the pointer given to UseFrontEnd stays valid.
  static Headless headless;
  return headless;
}

BiosKey KeyOfCode(std::uint8_t keyCode) {
  // Code 200, for example, becomes character 0 with scan code 72, the Up key.
  if (keyCode >= 128) return BiosKey{0, static_cast<std::uint8_t>(keyCode - 128)};
  return BiosKey{keyCode, 0};
}

}  // namespace

void StartHeadless(HeadlessOptions options) {
  // The observer is not among the things reset, so one set earlier stays in place.
  Headless& headless = TheHeadless();
  headless.script.clear();
  headless.counters = HeadlessCounters{};
  // Must be reset along with the counters, whose delayedMs is its clock: with last still at 500
  // and the clock back at 0, bells would be refused until 600.
  headless.bellLimit = BellLimit{};
  headless.decoder = KeyDecoder{};
  headless.decoder.utf8 = options.utf8Input;
  ClearKeyQueue();
  ClearVideoMemory();
  ResetTextWindow();
  DescribeAdapter(options.monochrome);
  SetCursorType(6, 7);
  SetBorderColor(0);
  UseFrontEnd(&headless);
}

void PushKeyCode(std::uint8_t keyCode) { TheHeadless().script.push_back(KeyOfCode(keyCode)); }

void PushKeys(std::initializer_list<std::uint8_t> keyCodes) {
  for (std::uint8_t keyCode : keyCodes) PushKeyCode(keyCode);
}

void PushText(std::string_view text) {
  // Bytes from 128 up stay characters here, while PushKeyCode would turn them into extended keys.
  for (char ch : text) TheHeadless().script.push_back(BiosKey{static_cast<std::uint8_t>(ch), 0});
}

void PushTerminalBytes(std::string_view bytes) {
  Headless& headless = TheHeadless();
  for (BiosKey key : DecodeKeys(headless.decoder, bytes)) headless.script.push_back(key);
  // Flushing ends the input at once, so a trailing ESC becomes a key, and an escape sequence
  // cannot be split over two calls.
  for (BiosKey key : FlushKeys(headless.decoder)) headless.script.push_back(key);
  // The clock stands still in this loop, so several refused characters add at most one to the bell
  // count.
  for (std::size_t refused = TakeRefused(headless.decoder); refused > 0; --refused) headless.Bell();
}

std::size_t KeysLeft() { return TheHeadless().script.size(); }

std::string TextAt(int col, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(CharAt(col + i, row)));
  return text;
}

std::string RowText(int row) { return TextAt(1, row, kColumns); }

std::vector<std::uint8_t> RowAttrs(int row) {
  std::vector<std::uint8_t> attrs;
  for (int col = 1; col <= kColumns; ++col) attrs.push_back(AttrAt(col, row));
  return attrs;
}

int CursorColumn() { return CursorScreenColumn(); }
int CursorRow() { return CursorScreenRow(); }

const HeadlessCounters& Counters() { return TheHeadless().counters; }

void SetPresentObserver(std::function<void()> observer) { TheHeadless().observer = std::move(observer); }

}  // namespace screen
