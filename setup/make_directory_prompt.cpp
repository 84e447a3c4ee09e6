/*
 * Asks whether a missing directory should be made and, on "Y", makes it with its missing parents.
 * MakeDirectoryPrompt owns the window from opening to closing; CreateAndReport writes into it only
 * when nothing could be made, so success closes it without a message. CreateDirectoryPath does the
 * work without touching the screen and hands back its result for the report.
 */
#include "setup/make_directory_prompt.h"

#include <cstdint>
#include <string>

#include "platform/dos/dos_path.h"
#include "setup/palette.h"
#include "setup/screen_layout.h"
#include "shared/file_exists.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"
#include "toolkit/windows.h"

namespace {

constexpr unsigned kPromptTone = 750;
// The width of the interior after the text column, so a report line
// covers the instructions it replaces.
constexpr std::size_t kReportWidth = 26;

void AskToCreate() {
  // The tone lasts as long as the window takes to open and fill; NoSound at the end stops it.
  Sound(kPromptTone);
  OpenWindow({.x = 10, .y = 5, .width = 30, .height = 10, .attr = kBlackOnRed,
              .effect = Effect::Explode, .frame = Frame::DoubleTopBottom, .frameAttr = kBlackOnRed,
              .title = "Make Directory ", .titleAttr = kBlinkYellowOnRed, .shadow = Shadow::Grey});
  WriteAt(2, 2, "The directory does not ", kBlackOnRed);
  WriteAt(2, 3, "exist, would you like to", kBlackOnRed);
  WriteAt(2, 4, "Create it?   ", kYellowOnRed);
  WriteAt(2, 6, "Enter Y to Create or", kBlackOnRed);
  WriteAt(2, 7, "Enter N to continue.", kBlackOnRed);
  NoSound();
}

void WriteReportLine(std::uint8_t row, const std::string& text) {
  std::string line = text;
  // Pads a short text with blanks and cuts a longer one to 26 characters, so it cannot run over
  // the frame.
  line.resize(kReportWidth, ' ');
  WriteAt(2, row, line, kBlackOnRed);
}

void ReportAndWait(const std::string& first, const std::string& second) {
  WriteReportLine(6, first);
  WriteReportLine(7, second);
  WriteReportLine(8, "Press a key to go on.");
  ReadKeyCode();
}

void CreateAndReport(std::string_view path) {
  DirectoryWalkResult result = CreateDirectoryPath(path);
  if (result.NothingToCreate) {
    ReportAndWait("There is no directory", "name to create.");
  } else if (result.Error != 0) {
    ReportAndWait("Could not create it:", ErrorSentence(result.Error));
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the part taken to exist: 3 for "C:\A", 2 for "C:A", 1 for "\A" and 0 for "A".
std::size_t RootLength(std::string_view path) {
  std::size_t length = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  if (length < path.size() && IsSeparator(path[length])) ++length;
  return length;
}

std::size_t NextSeparator(std::string_view path, std::size_t from) {
  while (from < path.size() && !IsSeparator(path[from])) ++from;
  return from;
}

}  // namespace

void MakeDirectoryPrompt(std::string_view path) {
  CursorOff();
  AskToCreate();
  std::uint8_t answer = ReadYesOrNo();
  WriteAt(13, 4, std::string(1, static_cast<char>(answer)), kBlinkWhiteOnRed);
  if (answer == 'Y') CreateAndReport(path);
  CloseWindow();
  CursorOn();
}

// "C:\A\B" is tried as "C:\A" and then as "C:\A\B", since a parent must exist before its child can
// be made. An empty path or a bare root skips the loop and keeps NothingToCreate true.
DirectoryWalkResult CreateDirectoryPath(std::string_view path) {
  DirectoryWalkResult result;
  result.NothingToCreate = true;
  std::size_t start = RootLength(path);
  while (start < path.size()) {
    std::size_t end = NextSeparator(path, start);
    // Doubled or trailing separators give an empty name, which is stepped over.
    if (end > start) {
      result.NothingToCreate = false;
      std::string_view prefix = path.substr(0, end);
      if (!FileExists(prefix)) result.Error = dos::MakeDirectory(prefix);
      // Deeper directories would fail too, so the first error is the one reported.
      if (result.Error != 0) return result;
    }
    start = end + 1;
  }
  return result;
}
