#include "checker/description_text.h"

#include <gtest/gtest.h>

#include "checker/results_file.h"

namespace {

struct DescriptionCase {
  std::string cp437;
  std::string text;
};

// Code page 437 letters and frames become UTF-8; controls, an escape
// sequence's ESC and what follows an end-of-file mark go; lines are cut to
// 45 characters and 10 lines; CR LF, LF and CR all end a line.
TEST(DescriptionText, IsWhatABbsImports) {
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "line " + std::to_string(i) + "\r\n";
  DescriptionCase cases[] = {
      {"", ""},
      {"Caf\x82 \xc9\xcd\xbb\r\n", "Caf\u00e9 \u2554\u2550\u2557"},
      {"\x1b[1;31mRed\x07\tTab\x7f", "[1;31mRedTab"},
      {"one\rtwo\nthree\r\n\r\n  \r\n", "one\ntwo\nthree"},
      {"\r\nafter a blank", "\nafter a blank"},
      {std::string(50, 'x') + "\r\n", std::string(45, 'x')},
      {std::string(44, 'x') + "\x82" "yy", std::string(44, 'x') + "\u00e9"},
      {"kept\x1a" "dropped", "kept"},
      {eleven, "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9"},
      {"trailing blanks   \r\nx", "trailing blanks\nx"},
  };
  for (const DescriptionCase& c : cases) EXPECT_EQ(DescriptionText(c.cp437), c.text) << c.cp437;
}

// Every byte the line holds is UTF-8 whatever the name or reason holds, and
// the time carries the zone's offset, west of UTC too.
TEST(ResultLine, IsValidUtf8WithTheLocalOffset) {
  UploadOutcome outcome;
  outcome.HostName = "\xff\xfe.zip";
  outcome.DosName = "__~ABCDE.ZIP";
  outcome.Fate = UploadFate::Held;
  outcome.Status = 600;
  outcome.Reason = "archive refused, two members named \x82.TXT";
  outcome.Path = "/hold/\xff\xfe.zip";
  host::LocalDateTime now{2026, 3, 7, 6, 21, 41, 5, 0, -270};
  std::string line = ResultLine(outcome, now, 2, std::nullopt);
  EXPECT_EQ(line,
            "{\"name\":\"\uFFFD\uFFFD.zip\",\"name_hex\":\"fffe2e7a6970\",\"dos_name\":\"__~ABCDE.ZIP\","
            "\"outcome\":\"held\",\"status\":600,\"reason\":\"archive refused, two members named \uFFFD.TXT\","
            "\"path\":\"/hold/\uFFFD\uFFFD.zip\",\"size\":null,\"sha256\":null,\"description\":null,"
            "\"time\":\"2026-03-07T21:41:05-04:30\",\"port\":2}");
  EXPECT_EQ(SystemLogText(outcome), "\xff\xfe.zip: held (status 600: archive refused, two members named ?.TXT) -> /hold/\xff\xfe.zip");
}

}  // namespace
