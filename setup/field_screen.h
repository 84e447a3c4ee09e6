// The configuration screens as tables of fields, and the one loop that
// edits them. A field is a label, a value shown at ValueCol of Row and
// blanked up to LastCol, and how a typed text becomes the stored value; the
// editor's window is laid over the value. FieldIndex counts the fields from
// 1 in table order; the loop ends when a key sets it to 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/help_pages.h"
#include "setup/palette.h"

struct ScreenField {
  std::string_view Label = {};  // none on screens that draw their own
  std::uint8_t LabelCol = 1;
  std::uint8_t Row = 1;
  std::uint8_t ValueCol = 1;
  std::uint8_t LastCol = 1;
  std::uint8_t EditWidth = 7;
  std::uint8_t MaxLen = 1;
  std::uint8_t ValueAttr = kValue;
  std::function<std::string()> Value = {};
  // Normalises and stores the typed text, with whatever the field does to
  // it before it is shown again.
  std::function<void(std::string_view typed)> Store = {};
  const HelpPage* Help = nullptr;  // F1; none: F1 just edits the field again
  std::function<void()> BeforeEdit = {};  // before the editor opens
  std::function<void()> AfterShow = {};   // once the stored value is shown
  // A field that reads its own keys instead of opening the editor.
  std::function<void(std::uint8_t& FieldIndex)> ReadKeys = {};
  // What F9 (add) and F10 (delete) do on the field numbered field, left in
  // FieldIndex; without it the field is edited again.
  std::function<void(std::uint8_t field, std::uint8_t& FieldIndex)> AddOrDelete = {};
};

using FieldTable = std::function<std::vector<ScreenField>()>;

void ShowField(const ScreenField& field);

// Clears below the header, writes each field's label and value, and the
// help and exit hints.
void DrawFieldScreen(const std::vector<ScreenField>& fields);

// Edits from field 1 until FieldIndex is 0, asking table for the fields
// again before each one (a field may add or remove others). fieldEdited
// follows each edit (EditOptions::edited).
void EditFields(const FieldTable& table, bool& fieldEdited);
