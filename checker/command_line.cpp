/*
 * Turns the program's arguments into words and the words into a request. ParameterWords splits the
 * arguments; ReadCommandLine then judges by the first word whether they ask for a mode, a plain
 * check or a refusal. A refusal travels back as an ordinary CommandLine with mode BadOption and
 * its text, not as an exception. ReadComPort and BuildUploadPath interpret the single parameters.
 */
#include "checker/command_line.h"

#include <optional>

#include "shared/standard_options.h"
#include "shared/strings.h"
#include "shared/text.h"
#include "shared/whole_number.h"

namespace {

bool Separates(char c) {
  // The cast keeps bytes from 128 up inside words: where char is signed they are negative and
  // would count as control characters.
  return c == ' ' || (static_cast<unsigned char>(c) < 32) || c == 127;
}

// An empty word is never stored, which ReadCommandLine and ReadRelease rely on when they call
// front(). One argument "1 C:\UP" gives the same two words as two separate arguments.
void AddWords(std::string_view argument, std::vector<std::string>& words) {
  std::string word;
  for (char c : argument) {
    if (!Separates(c)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
}

// A word that chooses a mode, and how many words may follow it.
struct ModeWord {
  RunMode mode;
  std::size_t mostWordsAfter;
};

// --help, -h and --version as every program takes them, or --self-test.
std::optional<ModeWord> ModeWordOf(std::string_view word) {
  switch (StandardOptionOf(word)) {
    case StandardOption::Help:
      return ModeWord{RunMode::Help, 0};
    case StandardOption::Version:
      return ModeWord{RunMode::Version, 0};
    case StandardOption::None:
      break;
  }
  if (word == "--self-test") return ModeWord{RunMode::SelfTest, 2};
  if (word == "--rescan") return ModeWord{RunMode::Rescan, 2};
  if (word == "--release") return ModeWord{RunMode::Release, 2};
  return std::nullopt;
}

CommandLine Refused(std::string refusal) { return {RunMode::BadOption, {}, std::move(refusal)}; }

std::string TooManyWords(const std::string& word, const ModeWord& mode) {
  if (mode.mostWordsAfter == 0) return word + " takes no other parameter";
  return word + " takes at most " + std::to_string(mode.mostWordsAfter) + " more parameter" +
         (mode.mostWordsAfter == 1 ? "" : "s");
}

// --release [--force] NAME [UploadPath]: the NAME is needed.
CommandLine ReadRelease(std::vector<std::string> after) {
  bool force = !after.empty() && after[0] == "--force";
  if (force) after.erase(after.begin());
  if (after.empty()) return Refused("--release needs the NAME of a held file");
  if (after.size() > 2) return Refused("--release takes a NAME and at most an UploadPath");
  if (after[0].front() == '-') return Refused("unknown option " + after[0]);
  return {RunMode::Release, after, "", force};
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& words) {
  if (words.empty()) return {RunMode::Check, words, ""};
  const std::string& first = words[0];
  if (std::optional<ModeWord> mode = ModeWordOf(first)) {
    std::vector<std::string> after(words.begin() + 1, words.end());
    // ReadRelease does its own count, because "--release --force NAME PATH" has three words after
    // the mode word and two once --force is taken out.
    if (mode->mode == RunMode::Release) return ReadRelease(after);
    if (after.size() > mode->mostWordsAfter) return Refused(TooManyWords(first, *mode));
    return {mode->mode, after, ""};
  }
  if (first.front() == '-' && !ReadWholeNumber(first)) return Refused("unknown option " + first);
  return {RunMode::Check, words, ""};
}

std::vector<std::string> ParameterWords(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) AddWords(argv[i], words);
  return words;
}

long ReadComPort(std::string_view parameter) {
  return ReadWholeNumber(parameter).value_or(0);
}

std::string BuildUploadPath(const std::vector<std::string>& words) {
  std::string path = words.size() >= 2 ? UpperStr(CutText(words[1])) : "";
  if (path.empty() || path.back() != '\\') path = path.substr(0, kMaxText - 1) + "\\";
  return path;
}
