/*
 * Describes the screen as a list of ScreenField records and leaves drawing and editing to
 * DrawFieldScreen and EditFields. PathsFields builds the list, and its callbacks read and write
 * the record directly, so nothing has to be copied back after an edit. The copy switch alone reads
 * its own keys, through ReadCopyUploadsKey, which also picks the next field by setting FieldIndex.
 */
#include "setup/paths_screen.h"

#include <cstdint>
#include <optional>
#include <string>

#include "config/field_rules.h"
#include "setup/field_editor.h"
#include "setup/field_screen.h"
#include "setup/make_directory_prompt.h"
#include "setup/screen_layout.h"
#include "shared/file_exists.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"

namespace {

// Places in the list PathsFields builds, counted from 1 because ESC sets FieldIndex to 0. A
// directory added to kDirectories moves both.
constexpr std::uint8_t kLogField = 5;
constexpr std::uint8_t kCopyField = 6;
constexpr std::uint8_t kLastColumn = 77;

struct DirectoryField {
  FixedText<255> ConfigRecord::*Field;
  std::uint8_t LabelCol;
  std::uint8_t Row;
  std::string_view Label;
  const HelpPage* Help;
};

// Fields 1 to 4, in screen order.
const DirectoryField kDirectories[] = {
    {&ConfigRecord::ReceiveDir, 1, 5, "Receive Directory: ", &ReceiveDirHelp},
    {&ConfigRecord::TestDir, 4, 7, "Test Directory: ", &TestDirHelp},
    {&ConfigRecord::HoldDir, 4, 9, "Hold Directory: ", &HoldDirHelp},
    {&ConfigRecord::HomeDir, 4, 11, "Home Directory: ", &HomeDirHelp},
};

// The lambdas refer to the field inside c, not to a copy, so the result must not outlive the
// record. AfterShow tests the stored text, after NormaliseDirectory has changed it; FileExists is
// false for an empty name too.
ScreenField DirectoryScreenField(ConfigRecord& c, const DirectoryField& d) {
  FixedText<255>& value = c.*d.Field;
  return {
      .Label = d.Label,
      .LabelCol = d.LabelCol,
      .Row = d.Row,
      .ValueCol = 20,
      .LastCol = kLastColumn,
      .EditWidth = 60,
      .MaxLen = kDirectoryEntry,
      .Value = [&value] { return TextOf(value); },
      .Store = [&value](std::string_view typed) { StoreText(value, NormaliseDirectory(typed)); },
      .Help = d.Help,
      .AfterShow =
          [&value] {
            std::string stored = TextOf(value);
            if (!FileExists(stored)) MakeDirectoryPrompt(stored);
          }};
}

// Y, N and space change the value and keep the field; the other keys
// that act move to another field.
bool ReadCopyUploadsKey(ConfigRecord& c, std::uint8_t& FieldIndex) {
  std::uint8_t key = ReadUpperKey();
  if (std::optional<char> letter = CopyUploadsFromKey(static_cast<char>(key))) {
    c.CopyUploads = *letter;
    return true;
  }
  switch (key) {
    case kKeySpace:
      c.CopyUploads = ToggleCopyUploads(c.CopyUploads);
      return true;
    // This is the last field, so going on from it wraps round to the first directory.
    case kKeyEnter:
    case kKeyDown: FieldIndex = 1; return true;
    case kKeyUp: FieldIndex = kLogField; return true;
    case kKeyEsc: FieldIndex = 0; return true;
    case kKeyF1: FieldIndex = kCopyField + kHelpOffset; return true;
    default: return false;
  }
}

std::string CopyUploadsText(const ConfigRecord& c) { return std::string(1, c.CopyUploads); }

// Reading a key is the loop's condition, so the loop needs no body and ends at the first key that
// acts. The value is written again before the highlight goes, as that key may have changed it.
void EditCopyUploads(ConfigRecord& c, std::uint8_t& FieldIndex) {
  GotoXY(32, 15);
  CursorOn();
  // Row 15, with one cell on either side of the value in column 32.
  PaintAttr(15, 31, 33, kHighlight);
  while (!ReadCopyUploadsKey(c, FieldIndex)) {
  }
  CursorOff();
  WriteAt(32, 15, CopyUploadsText(c), kValue);
  PaintAttr(15, 31, 33, kLightGrey);
}

std::vector<ScreenField> PathsFields(ConfigRecord& c) {
  std::vector<ScreenField> fields;
  for (const DirectoryField& d : kDirectories) fields.push_back(DirectoryScreenField(c, d));
  fields.push_back(
      {.Label = "Path and filename for log: ",
       .Row = 13,
       .ValueCol = 28,
       .LastCol = kLastColumn,
       .EditWidth = 50,
       .MaxLen = kLogFileEntry,
       .Value = [&c] { return TextOf(c.LogFile); },
       .Store = [&c](std::string_view typed) { StoreText(c.LogFile, NormaliseLogFile(typed)); },
       .Help = &LogFileHelp});
  // There is no Store here, because ReadKeys changes CopyUploads itself.
  fields.push_back(
      {.Label = "Copy file to upload directory: ",
       .Row = 15,
       .ValueCol = 32,
       .LastCol = 32,
       .Value = [&c] { return CopyUploadsText(c); },
       .Help = &CopyUploadsHelp,
       .ReadKeys = [&c](std::uint8_t& FieldIndex) { EditCopyUploads(c, FieldIndex); }});
  return fields;
}

}  // namespace

void PathsScreen(SetupSession& session) {
  CursorOff();
  ConfigRecord& c = session.Config;
  DrawFieldScreen(PathsFields(c));
  EditFields([&c] { return PathsFields(c); }, session.FieldEdited);
}
