/*
 * Paints and edits the rejected extensions, the virus scanner's command and the compression
 * engines on one screen. DrawGeneralScreen writes the labels and values itself, since the fields
 * here carry no labels; GeneralFields turns the same record into a table of two fixed fields
 * followed by two for each engine. EditFields asks for that table again before each edit, so an
 * added or deleted engine changes its length on the next turn. The reject list is edited as text
 * held in the session, which DrawGeneralScreen builds from the record and must therefore have run
 * first.
 */
#include "setup/general_screen.h"

#include <cstdint>
#include <string>

#include "config/field_rules.h"
#include "setup/field_editor.h"
#include "setup/field_screen.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/text_screen.h"

namespace {

constexpr std::uint8_t kLastColumn = 78;
constexpr std::uint8_t kEngineExtColumn = 10;
constexpr std::uint8_t kEngineCmdColumn = 25;

// The engine table starts under the dashes of row 12.
std::uint8_t EngineRow(std::size_t n) { return static_cast<std::uint8_t>(12 + n); }

// Engine 10 takes two digits and so starts one column further left.
void ShowEngineNumber(std::size_t n) {
  WriteAt(n == 10 ? 2 : 3, EngineRow(n), std::to_string(n), kEngineNumber);
}

void DrawGeneralScreen(SetupSession& s) {
  const ConfigRecord& c = s.Config;
  ClearBelowHeader();
  CursorOff();
  s.RejectListText = BuildRejectListText(c);
  WriteAt(1, 5, "Extensions not to be accepted on this system:", kLabel);
  if (RejectsInUse(c) == 0) {
    // NONE is only painted: the field's Value is RejectListText, so the word does not turn up in
    // the editor as an extension.
    WriteAt(5, 6, "NONE", kValue);
  } else {
    WriteAt(5, 6, s.RejectListText, kValue);
  }
  WriteAt(1, 8, "Directory and Path to Virus scanning engine:", kLabel);
  WriteAt(5, 9, TextOf(c.VirusScanner), kValue);
  WriteAt(1, 11, "Extension and command line for Compression engines:", kLabel);
  WriteAt(1, 12, RepeatChar('-', 65), kLabel);
  // Engine 1 lands on row 13; a tenth would take row 22, the last one above the key hint on row
  // 23.
  for (std::size_t n = 1; n <= EnginesInUse(c); ++n) {
    ShowEngineNumber(n);
    WriteAt(kEngineExtColumn, EngineRow(n), TextOf(c.EngineExt[n - 1]), kEngineExtension);
    WriteAt(kEngineCmdColumn, EngineRow(n), TextOf(c.EngineCmd[n - 1]), kValue);
  }
  WriteAt(30, 23, "ESC to exit", kKeyHint);
}

void StoreRejectList(SetupSession& s, std::string_view typed) {
  s.RejectListText = NormaliseRejectList(typed);
  bool piecesDropped = false;
  s.Config.RejectCount = ParseRejectList(s.RejectListText, s.Config, &piecesDropped);
  // RejectListText still holds the pieces the parser dropped, so it is rebuilt from the record.
  // ShowField runs after Store and then shows only what was kept.
  if (piecesDropped) {
    s.RejectListText = BuildRejectListText(s.Config);
    RefusalTone();
  }
}

void AddEngineField(ConfigRecord& c, std::uint8_t field, std::uint8_t& FieldIndex) {
  // When no engine can be added the operator returns to the field F9 was pressed on; FieldIndex
  // still holds 195 here and must be replaced.
  if (!AddEngine(c)) {
    FieldIndex = field;
    RefusalTone();
    return;
  }
  ShowEngineNumber(c.EngineCount);
  // The new engine is the last one: with EngineCount now 4 this is field 9, its extension.
  FieldIndex = static_cast<std::uint8_t>(2 * c.EngineCount + 1);
}

// The operator stays in the same column of the engine that moved up into
// place, or of the new last engine when the last one went.
void DeleteEngineField(SetupSession& s, std::size_t n, std::uint8_t field,
                       std::uint8_t& FieldIndex) {
  FieldIndex = field;
  if (DeleteEngine(s.Config, n)) {
    // Two fields went with the engine. Deleting engine 3 of 3 from its command, field 8, leaves 6
    // fields, so 8 becomes 6, the command of engine 2; deleting engine 1 from field 3 stays on 3.
    auto fieldCount = static_cast<std::uint8_t>(2 * EnginesInUse(s.Config) + 2);
    if (FieldIndex > fieldCount) FieldIndex = static_cast<std::uint8_t>(FieldIndex - 2);
  } else {
    RefusalTone();
  }
  // Engines below a deleted one change rows, so the whole screen is drawn again instead of a
  // single field.
  DrawGeneralScreen(s);
}

void ShowEngineHint() {
  CursorOff();
  WriteAt(20, 24, "F9 to add" + RepeatChar(' ', 13) + "F10 to delete", kKeyHint);
}

void ClearEngineHint() {
  GotoXY(1, 24);
  ClrEol();
}

// Fields 2n + 1 and 2n + 2: the extension and the command of engine n.
ScreenField EngineField(SetupSession& s, std::size_t n, bool command) {
  // The lambdas below keep references into the session's record, not copies, so the session must
  // outlive the fields. They name a slot of the table: after a deletion, slot n holds whichever
  // engine moved into it.
  FixedText<kEngineExtEntry>& ext = s.Config.EngineExt[n - 1];
  FixedText<255>& cmd = s.Config.EngineCmd[n - 1];
  ScreenField f{.Row = EngineRow(n),
                .BeforeEdit = ShowEngineHint,
                .AfterShow = ClearEngineHint,
                .AddOrDelete = [&s, n](std::uint8_t field, std::uint8_t& FieldIndex) {
                  // AddEngineField replaces the 195 with a field number, 2n + 1 or the old field,
                  // so the test for 196 on the next line does not fire after an add.
                  if (FieldIndex == kFieldAdd) AddEngineField(s.Config, field, FieldIndex);
                  if (FieldIndex == kFieldDelete) DeleteEngineField(s, n, field, FieldIndex);
                }};
  if (command) {
    f.ValueCol = kEngineCmdColumn;
    f.LastCol = kLastColumn;
    f.EditWidth = 50;
    f.MaxLen = kEngineCmdEntry;
    f.Value = [&cmd] { return TextOf(cmd); };
    f.Store = [&cmd](std::string_view typed) { StoreText(cmd, NormaliseEngineCmd(typed)); };
  } else {
    f.ValueCol = kEngineExtColumn;
    f.LastCol = 12;
    f.EditWidth = 10;
    f.MaxLen = kEngineExtEntry;
    f.ValueAttr = kEngineExtension;
    f.Value = [&ext] { return TextOf(ext); };
    f.Store = [&ext](std::string_view typed) { StoreText(ext, NormaliseEngineExt(typed)); };
  }
  return f;
}

std::vector<ScreenField> GeneralFields(SetupSession& s) {
  ConfigRecord& c = s.Config;
  std::vector<ScreenField> fields{
      {.Row = 6,
       .ValueCol = 5,
       .LastCol = kLastColumn,
       .EditWidth = 70,
       .MaxLen = kRejectListEntry,
       .Value = [&s] { return s.RejectListText; },
       .Store = [&s](std::string_view typed) { StoreRejectList(s, typed); }},
      {.Row = 9,
       .ValueCol = 5,
       .LastCol = kLastColumn,
       .EditWidth = 70,
       .MaxLen = kVirusScannerEntry,
       .Value = [&c] { return TextOf(c.VirusScanner); },
       .Store =
           [&c](std::string_view typed) {
             StoreText(c.VirusScanner, NormaliseVirusScanner(typed));
           }},
  };
  for (std::size_t n = 1; n <= EnginesInUse(c); ++n) {
    fields.push_back(EngineField(s, n, false));
    fields.push_back(EngineField(s, n, true));
  }
  return fields;
}

}  // namespace

void GeneralSetupScreen(SetupSession& session) {
  DrawGeneralScreen(session);
  EditFields([&session] { return GeneralFields(session); }, session.FieldEdited);
}
