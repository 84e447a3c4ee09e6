/*
 * Converts a description in one pass: the text is cut at the first end-of-file mark, split into
 * views of its lines, and each line is cleaned and converted on its own. The views point into the
 * caller's bytes, so only the converted lines are copies.
 */
#include "checker/description_text.h"

#include <vector>

#include "platform/screen/cp437.h"

namespace {

constexpr unsigned char kEndOfFileMark = 26;
constexpr unsigned char kDelete = 127;

// Three bytes are the longest form written, enough for code points below 0x10000. U+00E9 becomes
// C3 A9, U+2500 becomes E2 94 80.
void AppendUtf8(std::string& text, char32_t c) {
  auto byte = [&](unsigned value) { text += static_cast<char>(value); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// One line in UTF-8, cut at kDescriptionWidth characters, trailing blanks gone.
std::string LineText(std::string_view cp437) {
  std::string text;
  std::size_t characters = 0;
  std::size_t kept = 0;  // bytes up to the last character that is no blank
  for (unsigned char c : cp437) {
    // Skipped before the width is checked, so control characters use up none of the columns.
    if (c < 32 || c == kDelete) continue;
    if (characters == kDescriptionWidth) break;
    AppendUtf8(text, screen::UnicodeOf(c));
    ++characters;
    if (c != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size();
    if (!end && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF ends one line, not two.
    if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

}  // namespace

std::string DescriptionText(std::string_view cp437) {
  std::size_t mark = cp437.find(static_cast<char>(kEndOfFileMark));
  if (mark != std::string_view::npos) cp437 = cp437.substr(0, mark);
  std::vector<std::string> lines;
  for (std::string_view line : LinesOf(cp437)) {
    // Empty lines between others count towards the limit; those at the end are dropped only
    // afterwards.
    if (lines.size() == kDescriptionLines) break;
    lines.push_back(LineText(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i == 0 ? "" : "\n") + lines[i];
  return joined;
}
