/*
 * Applies editing keys to a text seen through a view of fixed width. ApplyEditKey sends each key
 * to a helper that changes the text, ScrollPos (the first visible character, from 1) or CursorCol
 * (the column in the view, from 1). The helpers keep the edit position between 1 and the end cell,
 * which the indexing into Text relies on.
 */
#include "setup/field_edit_state.h"

#include "toolkit/key_codes.h"

namespace {

int Length(const FieldEditState& s) { return static_cast<int>(s.Text.size()); }

// With ScrollPos 1 and CursorCol 3 the index is 2: a character in a text of three, the end cell in
// a text of two.
bool OnCharacter(const FieldEditState& s) { return s.ScrollPos + s.CursorCol - 2 < Length(s); }

void MoveLeft(FieldEditState& s) {
  if (s.CursorCol > 1) {
    --s.CursorCol;
  } else if (s.ScrollPos > 1) {
    --s.ScrollPos;
  }
}

// Scrolls no further than to put the end cell in the last visible cell.
void MoveRight(FieldEditState& s) {
  if (s.CursorCol < s.ViewWidth && OnCharacter(s)) {
    ++s.CursorCol;
  } else if (s.ScrollPos < Length(s) - s.ViewWidth + 2) {
    ++s.ScrollPos;
  }
}

void MoveToEnd(FieldEditState& s) {
  // Strictly less, because the end cell needs a column too.
  if (Length(s) < s.ViewWidth) {
    s.ScrollPos = 1;
    s.CursorCol = Length(s) + 1;
  } else {
    // With 12 characters in a view of 10, ScrollPos becomes 4 and column 10 holds position 13, the
    // end cell.
    s.ScrollPos = Length(s) - s.ViewWidth + 2;
    s.CursorCol = s.ViewWidth;
  }
}

void DeleteAt(FieldEditState& s, int position) {
  // On the end cell there is nothing to erase, so Del does nothing there.
  if (position >= 1 && position <= Length(s)) s.Text.erase(static_cast<std::size_t>(position - 1), 1);
}

// The character left of the cursor goes; the cursor stays on its character.
void DeleteBack(FieldEditState& s) {
  if (s.CursorCol > 1) {
    --s.CursorCol;
    DeleteAt(s, EditPosition(s));
  } else if (s.ScrollPos > 1) {
    // The character to delete is just outside the view, so the view moves left instead of the
    // cursor.
    --s.ScrollPos;
    DeleteAt(s, s.ScrollPos);
  }
}

EditResponse TypeCharacter(FieldEditState& s, char ch) {
  std::size_t at = static_cast<std::size_t>(EditPosition(s) - 1);
  if (s.InsertMode) {
    if (Length(s) >= s.MaxLen) return EditResponse::Bell;
    s.Text.insert(at, 1, ch);
  } else if (OnCharacter(s)) {
    // Replacing a character does not lengthen the text, so MaxLen matters only when appending.
    s.Text[at] = ch;
  } else if (Length(s) < s.MaxLen) {
    s.Text.push_back(ch);
  } else {
    return EditResponse::None;
  }
  MoveRight(s);
  return EditResponse::None;
}

}  // namespace

FieldEditState StartFieldEdit(std::string_view initial, int maxLen, int viewWidth) {
  FieldEditState s;
  s.Text = std::string(initial.substr(0, static_cast<std::size_t>(maxLen)));
  s.MaxLen = maxLen;
  s.ViewWidth = viewWidth;
  return s;
}

int EditPosition(const FieldEditState& state) { return state.ScrollPos + state.CursorCol - 1; }

EditResponse ApplyEditKey(FieldEditState& state, std::uint8_t key) {
  switch (key) {
    case kKeyLeft: MoveLeft(state); break;
    case kKeyRight: MoveRight(state); break;
    case kKeyHome: state.ScrollPos = 1; state.CursorCol = 1; break;
    case kKeyEnd: MoveToEnd(state); break;
    case kKeyBackspace: DeleteBack(state); break;
    case kKeyDel: DeleteAt(state, EditPosition(state)); break;
    case kKeyIns: state.InsertMode = !state.InsertMode; return EditResponse::ModeChanged;
    default:
      if (key >= 32 && key < kKeyNotAscii) return TypeCharacter(state, static_cast<char>(key));
      // Refused as a character past MaxLen is, rather than stored as
      // something the operator did not type.
      if (key == kKeyNotAscii) return EditResponse::Bell;
      break;
  }
  return EditResponse::None;
}

bool LeftMarkerShown(const FieldEditState& state) { return state.ScrollPos > 1; }

bool RightMarkerShown(const FieldEditState& state) {
  // At ScrollPos 1 in a view of 10, nine characters show no marker; ten do, as the end cell is
  // hidden.
  return Length(state) > state.ScrollPos + state.ViewWidth - 2;
}
