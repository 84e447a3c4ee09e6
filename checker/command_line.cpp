#include "checker/command_line.h"

#include "checker/whole_number.h"
#include "shared/strings.h"
#include "shared/text.h"

namespace {

bool Separates(char c) {
  return c == ' ' || (static_cast<unsigned char>(c) < 32) || c == 127;
}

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

}  // namespace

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
