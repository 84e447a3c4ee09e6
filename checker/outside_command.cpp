/*
 * Splits a configured command at blanks, turns its program and DOS path words into host paths, and
 * runs the result. EngineCommand and ScannerCommand both build on CommandOf and add the checker's
 * own path afterwards, so that path is never split at its blanks or resolved as a DOS path.
 * RunProgram and RunProgramIn differ only in the start directory and meet in RunProgramFrom.
 */
#include "checker/outside_command.h"

#include "checker/caller_display.h"
#include "platform/ascii.h"
#include "platform/dos/dos_path.h"
#include "platform/host/local_screen.h"
#include "platform/host/run_program.h"

namespace {

constexpr int kProgramNotFound = 127;

// A run of blanks counts as one separator, so no word is empty: " e  -y" gives "e" and "-y".
// Quotes have no special meaning.
std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsDosAbsolutePath(std::string_view word) {
  bool letter = !word.empty() && IsAsciiLetter(word[0]);
  return letter && word.size() >= 3 && word[1] == ':' && word[2] == '\\';
}

// A DOS absolute path names its host entry; any other word passes as it is.
std::string HostWord(const std::string& word) {
  if (!IsDosAbsolutePath(word)) return word;
  dos::HostPath existing = dos::ResolveExisting(word);
  // A path that does not exist, such as an output file, is next tried as one to be created; if
  // that fails too, the word stays as written.
  if (existing.error == 0) return existing.path;
  dos::HostPath created = dos::ResolveForCreate(word);
  return created.error == 0 ? created.path : word;
}

HostCommand CommandOf(std::string_view command) {
  SplitParts parts = SplitCommand(command);
  HostCommand host;
  host.ProgramPart = parts.ProgramPart;
  dos::HostPath program = dos::ResolveExisting(parts.ProgramPart);
  // Program stays empty on failure, which RunProgramFrom takes as not found.
  if (program.error == 0 && !parts.ProgramPart.empty()) host.Program = program.path;
  for (const std::string& word : WordsOf(parts.ParameterPart)) host.Arguments.push_back(HostWord(word));
  return host;
}

}  // namespace

SplitParts SplitCommand(std::string_view command) {
  std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos) return {std::string(command), ""};
  // The blank stays with the second part: "C:\ARJ.EXE e -y" splits into "C:\ARJ.EXE" and " e -y".
  return {std::string(command.substr(0, blank)), std::string(command.substr(blank))};
}

HostCommand EngineCommand(std::string_view engineCmd, std::string_view archiveHostPath) {
  HostCommand host = CommandOf(engineCmd);
  for (std::string& argument : host.Arguments) {
    std::size_t marker = argument.find(kArchiveMarker);
    if (marker == std::string::npos) continue;
    // The marker may sit inside a word: "-i%F" with /up/A.ZIP becomes "-i/up/A.ZIP". Returning
    // here keeps the path from being appended as well.
    argument.replace(marker, kArchiveMarker.size(), archiveHostPath);
    return host;
  }
  host.Arguments.emplace_back(archiveHostPath);
  return host;
}

HostCommand ScannerCommand(std::string_view virusScanner, std::string_view targetHostPath) {
  HostCommand host = CommandOf(virusScanner);
  host.Arguments.emplace_back(targetHostPath);
  return host;
}

namespace {

int RunProgramFrom(int startDirFd, const HostCommand& command, const host::ProgramWatch& watch) {
  if (command.Program.empty()) {
    ScreenWrite("Cannot find the program \"" + command.ProgramPart + "\"");
    LocalLineEnd();
    return kProgramNotFound;
  }
  // Pending screen text goes out first, so that it comes ahead of what the program prints.
  host::FlushLocalScreen();
  host::ProgramRun run = host::RunHostProgram(command.Program, command.Arguments, watch, startDirFd);
  if (!run.failure.empty()) {
    ScreenWrite(run.failure);
    LocalLineEnd();
  }
  return run.status;
}

}  // namespace

int RunProgram(const HostCommand& command, const host::ProgramWatch& watch) {
  return RunProgramFrom(host::kCurrentDirectory, command, watch);
}

int RunProgramIn(const dos::HeldDir& directory, const HostCommand& command, const host::ProgramWatch& watch) {
  return RunProgramFrom(directory.error == 0 ? directory.fd : host::kCurrentDirectory, command, watch);
}
