// The checker's command line: ComPort and UploadPath, or one of the mode
// words that run something other than a check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parameters: the words of the arguments, separated by blanks or
// control characters, as the BBS's batch file gave them.
std::vector<std::string> ParameterWords(int argc, const char* const* argv);

// What the parameters ask for. A mode word counts only as the first word,
// followed by no more words than the mode takes; anything else that starts
// with '-' and is no whole number is refused (BadOption), since read as
// port 0 it would run a real check. --rescan takes a ComPort and an
// UploadPath as a check does; --release takes --force first, then the
// NAME of a held file and an UploadPath.
enum class RunMode { Check, Help, Version, SelfTest, Rescan, Release, BadOption };

struct CommandLine {
  RunMode mode = RunMode::Check;
  std::vector<std::string> words;  // Check: all the words; a mode: those after its word (and --force)
  std::string refusal;             // BadOption: what is wrong, e.g. "unknown option --frob"
  bool force = false;              // Release: --force, the file moves unchecked
};

CommandLine ReadCommandLine(const std::vector<std::string>& words);

// ComPort from parameter 1: a parameter that is no number counts as 0.
long ReadComPort(std::string_view parameter);

// UploadPath from parameter 2: upper-cased, always ending in a backslash;
// a single backslash when there is no second parameter.
std::string BuildUploadPath(const std::vector<std::string>& words);
