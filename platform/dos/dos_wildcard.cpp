/*
 * Matches a name against a pattern by bringing both into the same upper-case form of 11 characters
 * and comparing them position by position.
 */
#include "platform/dos/dos_wildcard.h"

#include <array>

#include "platform/ascii.h"
#include "platform/dos/dos_names.h"

namespace dos {

namespace {

constexpr std::size_t kBase = 8;
constexpr std::size_t kExtension = 3;
using Fields = std::array<char, kBase + kExtension>;

void FillField(std::string_view text, char* field, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (i < text.size() && text[i] == '*') {
      for (; i < width; ++i) field[i] = '?';
      return;
    }
    field[i] = i < text.size() ? text[i] : ' ';
  }
}

// The blank-padded 11-character form DOS compares, '*' spread into '?'.
Fields FieldsOf(std::string_view name) {
  std::string upper = UpperStr(name);
  std::string_view text = upper;
  std::size_t dot = text.find('.');
  Fields fields{};
  FillField(text.substr(0, dot), fields.data(), kBase);
  FillField(dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1),
            fields.data() + kBase, kExtension);
  return fields;
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view dosName) {
  Fields wanted = FieldsOf(pattern);
  Fields name = FieldsOf(dosName);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Only a '?' of the pattern is special. It also accepts the padding blank, which is how
    // "A?.TXT" finds A.TXT.
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  }
  return true;
}

}  // namespace dos
