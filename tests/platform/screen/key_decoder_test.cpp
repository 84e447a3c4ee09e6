#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/screen/headless.h"
#include "tests/platform/screen/key_numbers.h"

namespace {

// The keys the decoder gives for the bytes a terminal sends, what is left
// pending flushed at the end as the escape delay would.
std::vector<int> CodesOf(std::string_view bytes, bool utf8 = true) {
  screen::KeyDecoder decoder;
  decoder.utf8 = utf8;
  std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, bytes);
  for (screen::BiosKey key : screen::FlushKeys(decoder)) keys.push_back(key);
  std::vector<int> codes;
  for (screen::BiosKey key : keys) codes.push_back(CodeOf(key));
  return codes;
}

struct Sequence {
  const char* name;
  std::string bytes;
  int code;
};

class TerminalSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(TerminalSequences, DecodeToTheBiosKeyCode) {
  EXPECT_EQ(CodesOf(GetParam().bytes), std::vector<int>{GetParam().code}) << GetParam().name;
}

// xterm (normal and application cursor mode), tmux/screen and the Linux
// console, as each sends the keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalSequences,
    ::testing::Values(
        Sequence{"xterm Up", "\x1b[A", kUp}, Sequence{"app Up", "\x1bOA", kUp},
        Sequence{"xterm Down", "\x1b[B", kDown}, Sequence{"app Down", "\x1bOB", kDown},
        Sequence{"xterm Right", "\x1b[C", kRight}, Sequence{"xterm Left", "\x1b[D", kLeft},
        Sequence{"xterm Home", "\x1b[H", kHome}, Sequence{"app Home", "\x1bOH", kHome},
        Sequence{"xterm End", "\x1b[F", kEnd}, Sequence{"app End", "\x1bOF", kEnd},
        Sequence{"tmux Home", "\x1b[1~", kHome}, Sequence{"tmux End", "\x1b[4~", kEnd},
        Sequence{"rxvt Home", "\x1b[7~", kHome}, Sequence{"rxvt End", "\x1b[8~", kEnd},
        Sequence{"Ins", "\x1b[2~", kIns}, Sequence{"Del", "\x1b[3~", kDel},
        Sequence{"PgUp", "\x1b[5~", kPgUp}, Sequence{"PgDn", "\x1b[6~", kPgDn},
        Sequence{"xterm F1", "\x1bOP", kF1}, Sequence{"xterm F4", "\x1bOS", kF4},
        Sequence{"vt220 F1", "\x1b[11~", kF1}, Sequence{"F5", "\x1b[15~", kF5},
        Sequence{"F6", "\x1b[17~", kF6}, Sequence{"F9", "\x1b[20~", kF9},
        Sequence{"F10", "\x1b[21~", kF10}, Sequence{"F11", "\x1b[23~", 0x85},
        Sequence{"F12", "\x1b[24~", 0x86}, Sequence{"linux F1", "\x1b[[A", kF1},
        Sequence{"linux F5", "\x1b[[E", kF5},
        Sequence{"Shift-Up is Up", "\x1b[1;2A", kUp},
        Sequence{"Ctrl-Left", "\x1b[1;5D", 0x73 | 0x80}, Sequence{"Ctrl-PgDn", "\x1b[6;5~", 0x76 | 0x80},
        Sequence{"Shift-F1", "\x1b[1;2P", 0x54 | 0x80}, Sequence{"Ctrl-F10", "\x1b[21;5~", 0x67 | 0x80},
        Sequence{"Shift-Tab", "\x1b[Z", 0x0F | 0x80}, Sequence{"keypad Enter", "\x1bOM", kEnter},
        Sequence{"keypad 7", "\x1bOw", '7'},
        Sequence{"DEL byte is Backspace", "\x7f", kBackspace},
        Sequence{"BS byte is Backspace", "\x08", kBackspace}, Sequence{"Enter", "\r", kEnter},
        Sequence{"Tab", "\t", kTab}, Sequence{"Ctrl-A", "\x01", 1}, Sequence{"Ctrl-Z", "\x1a", 26},
        Sequence{"lone ESC", "\x1b", kEsc}, Sequence{"letter", "p", 'p'}),
    [](const ::testing::TestParamInfo<Sequence>& param) {
      std::string name;
      for (char c : std::string(param.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(KeyDecoder, SplitSequenceWaitsForTheRest) {
  screen::KeyDecoder decoder;
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\x1b[").empty());
  EXPECT_TRUE(screen::DecoderWaiting(decoder));
  std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, "21~x");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (screen::BiosKey{0, 0x44}));
  EXPECT_EQ(keys[1].charCode, 'x');
  EXPECT_FALSE(screen::DecoderWaiting(decoder));
}

// ESC and a key at once is Alt with that key: the PC's extended key (scan
// code + 128), which the screens ignore, never ESC and the key, which would
// leave a screen and then act on the key.
TEST(KeyDecoder, EscAndAKeyAtOnceIsOneAltKey) {
  struct Case {
    const char* bytes;
    std::vector<int> codes;
  } cases[] = {
      {"\x1b" "e", {0x12 | 0x80}},          {"\x1bQ", {0x10 | 0x80}},
      {"\x1bm\x1b" "x", {0x32 | 0x80, 0x2D | 0x80}},
      {"\x1b" "1", {0x78 | 0x80}},          {"\x1b!", {0x78 | 0x80}},  // Shift changes nothing
      {"\x1b" "0", {0x81 | 0x80}},          {"\x1b;", {0x27 | 0x80}},
      {"\x1b ", {0x39 | 0x80}},             {"\x1b\x7f", {0x0E | 0x80}},
      {"\x1b\b", {0x0E | 0x80}},            {"\x1b\r", {0x1C | 0x80}},
      {"\x1b\t", {0xA5}},                   {"\x1b\x1b[A", {0x98}},
      {"\x1b\x1bOP", {0x68 | 0x80}},        {"\x1b\x1b[21~", {0x71 | 0x80}},
      {"\x1b\x1b[1;5D", {0x73 | 0x80}},     // already Ctrl: stays Ctrl-Left
      // Left alone by a timeout, ESC [ and ESC O are Alt with the bracket or
      // the letter; twice ESC is two ESC keys.
      {"\x1b[", {0x1A | 0x80}},             {"\x1bO", {0x18 | 0x80}},
      {"\x1b\x1b", {kEsc, kEsc}},     {"\x1b\x1b\x1b[B", {kEsc, 0xA0}},
      // ESC before a control character is ESC; before a character outside
      // ASCII (Alt-e acute) it is nothing, and what follows is typed.
      {"\x1b\x01", {kEsc, 1}},           {"\x1b\xc3\xa9", {}},
      {"\x1b\xe2\x82\xac" "a", {'a'}},        {"\x1b\xc3" "a", {'a'}},
      {"\x1b\xc3", {}},
      // An unfinished sequence left by a timeout is nothing anyone typed.
      {"\x1b[1;5", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOf(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, AltWithACharacterOutsideAsciiIsNeverEsc) {
  EXPECT_EQ(CodesOf("\x1b\xe9x", false), std::vector<int>{'x'});  // a Latin-1 terminal
  // Split after ESC and after the first byte of the character.
  screen::KeyDecoder decoder;
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\x1b").empty());
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\xc3").empty());
  EXPECT_TRUE(screen::DecoderWaiting(decoder));
  std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, "\xb6x");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 'x');
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(CodesOf("\x1b[B\x1b[B\r"), (std::vector<int>{kDown, kDown, kEnter}));
}

TEST(KeyDecoder, UnknownSequencesAndPasteMarkersAreDropped) {
  EXPECT_EQ(CodesOf("\x1b[200~ab\x1b[201~"), (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(CodesOf("\x1b[99z"), std::vector<int>{});
}

TEST(KeyDecoder, Utf8TextBecomesCodePage437) {
  screen::KeyDecoder decoder;
  std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, "\xc3\xa9\xe2\x82\xac!");
  ASSERT_EQ(keys.size(), 2u);  // e acute is 82h; the euro sign has no cell
  EXPECT_EQ(keys[0].charCode, 0x82);
  EXPECT_EQ(keys[1].charCode, '!');
  // Split in the middle of a character.
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\xc3").empty());
  keys = screen::DecodeKeys(decoder, "\xa9");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 0x82);
}

// Ill-formed UTF-8 is refused, one refused character for each maximal
// subpart, and never becomes a key: an overlong form is no ASCII letter,
// and the ASCII around it is typed as it came.
TEST(KeyDecoder, IllFormedUtf8IsRefusedByMaximalSubparts) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t refused;
    std::string typed;
  } cases[] = {
      {"overlong Q", "\xc1\x91", 2, ""},          {"overlong S", "\xc1\x93", 2, ""},
      {"overlong N", "\xc1\x8e", 2, ""},          {"overlong AB", "\xc1\x81\xc1\x82", 4, ""},
      {"overlong slash", "\xc0\xaf", 2, ""},      {"overlong three bytes", "\xe0\x80\x80", 3, ""},
      {"overlong four bytes", "\xf0\x80\x80\x80", 4, ""},
      {"surrogate", "\xed\xa0\x80", 3, ""},      {"above U+10FFFF", "\xf4\x90\x80\x80", 4, ""},
      {"no lead F5", "\xf5\x80\x80", 3, ""},     {"FF", "\xff", 1, ""},
      {"lone continuation", "\x80", 1, ""},       {"Latin-1 no-break space", "\xa0", 1, ""},
      {"Latin-1 e acute", "\xe9", 1, ""},         {"Latin-1 sharp s", "\xdf", 1, ""},
      {"lone C3", "\xc3", 1, ""},                 {"cut three-byte form", "\xe2\x82", 1, ""},
      {"lead, then ASCII", "\xe2\x82Z", 1, "Z"}, {"two leads", "\xc3\xc3", 2, ""},
      // The Unicode standard's own example of U+FFFD substitution.
      {"the standard's example", "a\xf1\x80\x80\xe1\x80\xc2" "b\x80" "c\x80\xbf" "d", 6, "abcd"},
      {"ESC, then an overlong form", "\x1b\xc1\x91", 2, ""},
      {"no cell in code page 437", "\xe2\x82\xac", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen::KeyDecoder decoder;
    std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, c.bytes);
    for (screen::BiosKey key : screen::FlushKeys(decoder)) keys.push_back(key);
    std::string typed;
    for (screen::BiosKey key : keys) typed.push_back(static_cast<char>(key.charCode));
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(screen::TakeRefused(decoder), c.refused);
  }
}

// A well-formed character cut in two by a read waits for its rest; one
// still cut off when the escape delay ends is refused.
TEST(KeyDecoder, ACharacterCutByAReadWaitsThenIsRefusedWhenNoRestComes) {
  screen::KeyDecoder decoder;
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\xf0\x9f").empty());
  EXPECT_TRUE(screen::DecoderWaiting(decoder));
  EXPECT_TRUE(screen::DecodeKeys(decoder, "\x98").empty());
  EXPECT_EQ(screen::TakeRefused(decoder), 0u);
  EXPECT_TRUE(screen::FlushKeys(decoder).empty());
  EXPECT_EQ(screen::TakeRefused(decoder), 1u);
  EXPECT_FALSE(screen::DecoderWaiting(decoder));
}

TEST(KeyDecoder, RefusedCharactersRingTheBellAtItsLimitAndTypeNothing) {
  screen::StartHeadless();
  screen::PushTerminalBytes("\xe0\x80\x80\xc1\x91");
  EXPECT_EQ(screen::KeysLeft(), 0u);
  EXPECT_EQ(screen::Counters().bells, 1);
}

TEST(KeyDecoder, OutsideUtf8BytesAreCodePage437Already) {
  screen::KeyDecoder decoder;
  decoder.utf8 = false;
  std::vector<screen::BiosKey> keys = screen::DecodeKeys(decoder, "\x82");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 0x82);
}

}  // namespace
