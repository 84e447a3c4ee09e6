/*
 * Matches whole option words, with case, and prints the answers. ShowVersion goes through
 * ShowHelp, so both follow one exit code rule.
 */
#include "shared/standard_options.h"

#include <cstdio>
#include <string>

#include "shared/version.h"

StandardOption StandardOptionOf(std::string_view word) {
  if (word == "--help" || word == "-h") return StandardOption::Help;
  if (word == "--version") return StandardOption::Version;
  return StandardOption::None;
}

int ShowHelp(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The text may still sit in the buffer, so the flush decides the result.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int ShowVersion(std::string_view program) {
  return ShowHelp(std::string(program) + " " + std::string(kMervoVersion) + "\n");
}
