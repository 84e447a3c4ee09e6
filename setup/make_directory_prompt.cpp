#include "setup/make_directory_prompt.h"

#include <cstdint>
#include <string>

#include "platform/screen/text_window.h"
#include "setup/directory_walk.h"
#include "setup/dos_error_text.h"
#include "setup/read_upper_key.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

namespace {

constexpr unsigned kPromptTone = 750;
constexpr std::uint8_t kBlackOnRed = 0x40;
constexpr std::uint8_t kYellowOnRed = 0x4E;
constexpr std::uint8_t kBlinkYellowOnRed = 0xCE;
constexpr std::uint8_t kBlinkWhiteOnRed = 0xCF;
// The width of the interior after the text column, so a report line
// covers the instructions it replaces.
constexpr std::size_t kReportWidth = 26;

void AskToCreate() {
  screen::Sound(kPromptTone);
  OpenWindow(1, 10, 5, 30, 10, kBlackOnRed, 1, 4, kBlackOnRed, "Make Directory ", 0,
             kBlinkYellowOnRed, 4);
  WriteAt(2, 2, "The directory does not ", kBlackOnRed);
  WriteAt(2, 3, "exist, would you like to", kBlackOnRed);
  WriteAt(2, 4, "Create it?   ", kYellowOnRed);
  WriteAt(2, 6, "Enter Y to Create or", kBlackOnRed);
  WriteAt(2, 7, "Enter N to continue.", kBlackOnRed);
  screen::NoSound();
}

void WriteReportLine(std::uint8_t row, const std::string& text) {
  std::string line = text;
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
    ReportAndWait("Could not create it:", DosErrorText(result.Error));
  }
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
