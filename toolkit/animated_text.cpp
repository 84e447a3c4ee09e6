/*
 * Writes a line centred in the current window, at once or as a run of steps, each drawn over the
 * last by CenterLine. The effects differ in how they cut the line; the last step shows it whole.
 */
#include "toolkit/animated_text.h"

#include <string>

#include "platform/screen/text_window.h"
#include "toolkit/screen_primitives.h"

namespace {

void Step(std::uint8_t Row, const std::string& text, std::uint8_t Attr, std::uint8_t Delay) {
  CenterLine(Row, text, Attr);
  screen::Delay(Delay);
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

void CenterLine(std::uint8_t Row, std::string_view Text, std::uint8_t Attr) {
  int W = screen::WindowRight() - screen::WindowLeft() + 1;
  int N = static_cast<int>(Text.size());
  // W = 80 and N = 10 give 39 - 5 + 2 = 36: columns 36 to 45, with 35 free on each side.
  int col = (W - 1) / 2 - N / 2 + 2;
  WriteAt(static_cast<std::uint8_t>(col), Row, Text, Attr);
}

void AnimateText(std::uint8_t Row, std::string_view Text, std::uint8_t Attr, TextEffect Effect,
                 std::uint8_t Delay) {
  std::string line(Text.substr(0, 80));
  // The halves must be equal: "abc" becomes "abc ", so n = 2 and GrowFromCentre ends with the
  // whole line; without the blank, n = 1 would end at "ac".
  if (line.size() % 2 == 1) line += ' ';
  const std::size_t L = line.size();
  const std::size_t n = L / 2;
  switch (Effect) {
    case TextEffect::AtOnce:
      CenterLine(Row, line, Attr);
      break;
    case TextEffect::GrowFromCentre:
      for (std::size_t k = 1; k <= n; ++k) Step(Row, line.substr(0, k) + line.substr(L - k), Attr, Delay);
      break;
    case TextEffect::HalvesMeet:
      for (std::size_t k = 1; k <= n; ++k)
        Step(Row, line.substr(n - k, k) + Blanks(L - 2 * k) + line.substr(n, k), Attr, Delay);
      break;
    case TextEffect::SlideFromLeft:
      for (std::size_t k = 1; k <= L; ++k) Step(Row, line.substr(L - k) + Blanks(L - k), Attr, Delay);
      break;
    case TextEffect::SlideFromRight:
      for (std::size_t k = 1; k <= L; ++k) Step(Row, Blanks(L - k) + line.substr(0, k), Attr, Delay);
      break;
    default:
      break;
  }
}
