// An archive's description (FILE_ID.DIZ or DESC.SDI) as BBSes import it.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::size_t kDescriptionLines = 10;
inline constexpr std::size_t kDescriptionWidth = 45;

// The text in UTF-8 from its code page 437 bytes: it ends at an end-of-file
// mark (Ctrl-Z), control characters are removed, and at most 10 lines of at
// most 45 characters are kept, without trailing blanks and without empty
// lines at the end, joined by "\n".
std::string DescriptionText(std::string_view cp437);
