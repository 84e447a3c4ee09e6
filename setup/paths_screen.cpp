#include "setup/paths_screen.h"

#include <cstdint>
#include <optional>
#include <string>

#include "config/field_rules.h"
#include "platform/screen/text_window.h"
#include "setup/field_editor.h"
#include "setup/help_pages.h"
#include "setup/make_directory_prompt.h"
#include "setup/program_state.h"
#include "setup/read_upper_key.h"
#include "setup/screen_layout.h"
#include "shared/file_exists.h"
#include "toolkit/screen_primitives.h"

namespace {

constexpr std::uint8_t kFieldCount = 6;
constexpr std::uint8_t kLogField = 5;
constexpr std::uint8_t kCopyField = 6;
constexpr std::uint8_t kValueColumn = 20;
constexpr std::uint8_t kLastColumn = 77;

struct DirectoryField {
  FixedText<255> ConfigRecord::*Field;
  std::uint8_t LabelCol;
  std::uint8_t Row;
  std::string_view Label;
};

// Fields 1 to 4, in screen order.
constexpr DirectoryField kDirectories[] = {
    {&ConfigRecord::ReceiveDir, 1, 5, "Receive Directory: "},
    {&ConfigRecord::TestDir, 4, 7, "Test Directory: "},
    {&ConfigRecord::HoldDir, 4, 9, "Hold Directory: "},
    {&ConfigRecord::HomeDir, 4, 11, "Home Directory: "},
};

const HelpPage* const kHelpPages[kFieldCount] = {&ReceiveDirHelp, &TestDirHelp, &HoldDirHelp,
                                                 &HomeDirHelp,    &LogFileHelp, &CopyUploadsHelp};

void ShowDirectory(const DirectoryField& d) {
  ShowValue(kValueColumn, d.Row, TextOf(Config.*d.Field), kValue, kLastColumn);
}
void ShowLogFile() { ShowValue(28, 13, TextOf(Config.LogFile), kValue, kLastColumn); }
void ShowCopyUploads() { WriteAt(32, 15, std::string(1, Config.CopyUploads), kValue); }

void DrawPathsScreen() {
  ClearBelowHeader();
  for (const DirectoryField& d : kDirectories) {
    WriteAt(d.LabelCol, d.Row, d.Label, kLabel);
    ShowDirectory(d);
  }
  WriteAt(1, 13, "Path and filename for log: ", kLabel);
  ShowLogFile();
  WriteAt(1, 15, "Copy file to upload directory: ", kLabel);
  ShowCopyUploads();
  WriteAt(10, 23, "F1 for help/info", kKeyHint);
  WriteAt(50, 23, "ESC to exit", kKeyHint);
}

void EditDirectory(std::uint8_t& FieldIndex) {
  std::uint8_t field = FieldIndex;
  const DirectoryField& d = kDirectories[field - 1];
  std::string typed = EditValue(kValueColumn - 3, static_cast<std::uint8_t>(d.Row - 1), 60,
                                kDirectoryEntry, TextOf(Config.*d.Field), FieldIndex, kFieldCount);
  StoreText(Config.*d.Field, NormaliseDirectory(typed));
  ShowDirectory(d);
  std::string stored = TextOf(Config.*d.Field);
  if (!FileExists(stored)) MakeDirectoryPrompt(stored);
  StayOnAddOrDelete(FieldIndex, field);
}

void EditLogFile(std::uint8_t& FieldIndex) {
  std::string typed =
      EditValue(25, 12, 50, kLogFileEntry, TextOf(Config.LogFile), FieldIndex, kFieldCount);
  StoreText(Config.LogFile, NormaliseLogFile(typed));
  ShowLogFile();
  StayOnAddOrDelete(FieldIndex, kLogField);
}

// Y, N and space change the value and keep the field; the other keys
// that act move to another field.
bool ReadCopyUploadsKey(std::uint8_t& FieldIndex) {
  std::uint8_t key = ReadUpperKey();
  if (std::optional<char> letter = CopyUploadsFromKey(static_cast<char>(key))) {
    Config.CopyUploads = *letter;
    return true;
  }
  switch (key) {
    case kKeySpace: Config.CopyUploads = ToggleCopyUploads(Config.CopyUploads); return true;
    case kKeyEnter:
    case kKeyDown: FieldIndex = 1; return true;
    case kKeyUp: FieldIndex = kLogField; return true;
    case kKeyEsc: FieldIndex = 0; return true;
    case kKeyF1: FieldIndex = kCopyField + kHelpOffset; return true;
    default: return false;
  }
}

void EditCopyUploads(std::uint8_t& FieldIndex) {
  screen::GotoXY(32, 15);
  CursorOn();
  PaintAttr(15, 31, 33, 0x70);
  while (!ReadCopyUploadsKey(FieldIndex)) {
  }
  CursorOff();
  ShowCopyUploads();
  PaintAttr(15, 31, 33, 0x07);
}

}  // namespace

void PathsScreen() {
  CursorOff();
  DrawPathsScreen();
  std::uint8_t FieldIndex = 1;
  while (FieldIndex != 0) {
    if (FieldIndex >= 1 && FieldIndex <= 4) {
      EditDirectory(FieldIndex);
    } else if (FieldIndex == kLogField) {
      EditLogFile(FieldIndex);
    } else if (FieldIndex == kCopyField) {
      EditCopyUploads(FieldIndex);
    } else if (FieldIndex > kHelpOffset && FieldIndex <= kHelpOffset + kFieldCount) {
      FieldIndex = static_cast<std::uint8_t>(FieldIndex - kHelpOffset);
      ShowHelpPage(*kHelpPages[FieldIndex - 1]);
    }
  }
}
