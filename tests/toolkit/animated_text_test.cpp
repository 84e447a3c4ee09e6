#include "toolkit/animated_text.h"

#include <vector>

#include "toolkit_fixture.h"

namespace {

class Animation : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    screen::Window(12, 5, 69, 20);  // 58 columns, like a help page
  }

};

TEST_F(Animation, OddLineGetsABlankAndIsCentred) {
  AnimateText(3, "Seven c", 0x70, TextEffect::AtOnce, 0);
  EXPECT_EQ(screen::TextAt(12 + 25, 7, 8), "Seven c ");
  EXPECT_EQ(screen::AttrAt(12 + 25 + 7, 7), 0x70);  // the appended blank
  EXPECT_EQ(screen::AttrAt(12 + 24, 7), 0x07);
  EXPECT_EQ(screen::Counters().delays, 0);
}

TEST_F(Animation, FiftyCharactersFromColumn5To54) {
  std::string line(50, 'w');
  AnimateText(1, line, 0x70, TextEffect::AtOnce, 0);
  EXPECT_EQ(screen::TextAt(12 + 3, 5, 52), " " + line + " ");
}

TEST_F(Animation, CenterLineKeepsCursorAndAttribute) {
  screen::GotoXY(7, 9);
  screen::SetTextAttr(0x1E);
  CenterLine(4, "abcd", 0x70);
  EXPECT_EQ(screen::TextAt(12 + 27, 8, 4), "abcd");
  EXPECT_EQ(screen::WhereX(), 7);
  EXPECT_EQ(screen::WhereY(), 9);
  EXPECT_EQ(screen::TextAttr(), 0x1E);
}

struct EffectCase {
  std::uint8_t effect;
  std::vector<std::string> steps;  // text at the line's place after each step
};

class Effects : public ToolkitTest, public ::testing::WithParamInterface<EffectCase> {};

// With a delay, the screen is presented before each wait, so the headless
// front end sees every step.
TEST_P(Effects, StepsComeIntoViewAsDescribed) {
  const EffectCase& c = GetParam();
  std::vector<std::string> seen;
  screen::Window(12, 5, 69, 20);
  // A 6-character line in 58 columns stands in window columns 27 to 32;
  // the view adds one cell either side.
  screen::SetPresentObserver([&] { seen.push_back(screen::TextAt(11 + 26, 6, 8)); });
  AnimateText(2, "abcdef", 0x70, static_cast<TextEffect>(c.effect), 5);
  screen::SetPresentObserver(nullptr);
  EXPECT_EQ(seen, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    All, Effects,
    ::testing::Values(
        EffectCase{4, {"      a ", "     ab ", "    abc ", "   abcd ", "  abcde ", " abcdef "}},
        EffectCase{3, {" f      ", " ef     ", " def    ", " cdef   ", " bcdef  ", " abcdef "}},
        EffectCase{1, {"   af   ", "  abef  ", " abcdef "}},
        EffectCase{2, {" c    d ", " bc  de ", " abcdef "}},
        EffectCase{0, {}}, EffectCase{5, {}}));

TEST_F(Animation, EmptyLineAndUnknownEffectWriteNothing) {
  std::string before = Snapshot();
  for (int effect : {0, 1, 2, 3, 4, 5, 9})
    AnimateText(2, "", 0x70, static_cast<TextEffect>(effect), 3);
  AnimateText(2, "text", 0x70, static_cast<TextEffect>(5), 3);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(screen::Counters().delays, 0);
}

TEST_F(Animation, EveryStepWaitsTheDelay) {
  AnimateText(2, "abcdef", 0x70, TextEffect::SlideFromRight, 7);
  EXPECT_EQ(screen::Counters().delays, 6);
  EXPECT_EQ(screen::Counters().delayedMs, 42u);
}

}  // namespace
