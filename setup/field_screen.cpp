/*
 * Runs a table of fields as one configuration screen: it draws the labels and values, then edits
 * one field at a time until FieldIndex is 0. Each turn asks the table for its fields afresh and
 * goes where the editor, ReadKeys or AddOrDelete has left FieldIndex. Typed text goes through
 * Store and is read back through Value, so the screen shows what was stored rather than what was
 * typed.
 */
#include "setup/field_screen.h"

#include "setup/field_editor.h"
#include "setup/screen_layout.h"
#include "toolkit/screen_primitives.h"

namespace {

void EditTextField(const ScreenField& f, std::uint8_t& FieldIndex, std::uint8_t FieldCount, bool& fieldEdited) {
  // EditField overwrites FieldIndex with the next destination, so the number of this field is kept
  // for AddOrDelete.
  std::uint8_t field = FieldIndex;
  if (f.BeforeEdit) f.BeforeEdit();
  // The editor's text starts at x + 3, y + 1: a value at column 14, row 5 needs its window at 11,
  // 4.
  std::string typed = EditField({.x = static_cast<std::uint8_t>(f.ValueCol - 3),
                                 .y = static_cast<std::uint8_t>(f.Row - 1),
                                 .width = f.EditWidth,
                                 .maxLen = f.MaxLen,
                                 .edited = &fieldEdited},
                                f.Value(), FieldIndex, FieldCount);
  f.Store(typed);
  ShowField(f);
  if (f.AfterShow) f.AfterShow();
  if (FieldIndex != kFieldAdd && FieldIndex != kFieldDelete) return;
  if (f.AddOrDelete) {
    f.AddOrDelete(field, FieldIndex);
  } else {
    StayOnAddOrDelete(FieldIndex, field);
  }
}

}  // namespace

void ShowField(const ScreenField& f) {
  ShowValue(f.ValueCol, f.Row, f.Value(), f.ValueAttr, f.LastCol);
}

void DrawFieldScreen(const std::vector<ScreenField>& fields) {
  ClearBelowHeader();
  for (const ScreenField& f : fields) {
    if (!f.Label.empty()) WriteAt(f.LabelCol, f.Row, f.Label, kLabel);
    ShowField(f);
  }
  WriteAt(10, 23, "F1 for help/info", kKeyHint);
  WriteAt(50, 23, "ESC to exit", kKeyHint);
}

void EditFields(const FieldTable& table, bool& fieldEdited) {
  std::uint8_t FieldIndex = 1;
  while (FieldIndex != 0) {
    std::vector<ScreenField> fields = table();
    auto count = static_cast<std::uint8_t>(fields.size());
    if (FieldIndex >= 1 && FieldIndex <= count) {
      const ScreenField& f = fields[FieldIndex - 1];
      if (f.ReadKeys) {
        f.ReadKeys(FieldIndex);
      } else {
        EditTextField(f, FieldIndex, count, fieldEdited);
      }
    } else if (FieldIndex > kHelpOffset && FieldIndex <= kHelpOffset + count) {
      // F1 on field 2 leaves 152; 152 - 150 gives 2 again, so the same field is edited after its
      // help closes.
      FieldIndex = static_cast<std::uint8_t>(FieldIndex - kHelpOffset);
      if (const HelpPage* page = fields[FieldIndex - 1].Help) ShowHelpPage(*page);
    }
  }
}
