/*
 * Drives the one-line field editor with queued keys and checks the text it returns, the field
 * index it leaves behind, the cells it draws, the cursor and the bell. Keys have to be queued
 * before the editor is called, since it reads them in order until one leaves the field. A test
 * that looks at the editor in mid-edit queues no leaving key and wraps the call in RunsOutOfKeys,
 * which gives true when the editor asks for a key that isn't there; its window is then still on
 * the screen. FreshScreen separates such a run from the next one in the same test.
 */
#include "setup/field_editor.h"

#include <string>
#include <vector>

#include "setup/unsaved_changes.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

class FieldEditorTest : public SetupScreenTest {};

// A window at X, Y puts its text cells from column X + 3 of row Y + 1.
constexpr std::uint8_t kX = 2;
constexpr std::uint8_t kY = 5;
constexpr int kRow = kY + 1;
constexpr int kFirstCell = kX + 3;

// Runs the editor at the fixed position. fieldIndex goes in as the current field and comes back as
// the next field or as a code for the key that ended the edit, so callers pass a variable and not
// a constant.
std::string Edit(std::uint8_t width, std::uint8_t maxLen, std::string_view initial,
                 std::uint8_t& fieldIndex, std::uint8_t fieldCount = 3) {
  return EditField({.x = kX, .y = kY, .width = width, .maxLen = maxLen}, initial, fieldIndex,
                   fieldCount);
}

// One leaving key: the field it is pressed in, the number of fields, and the index expected
// afterwards.
struct LeaveCase {
  std::uint8_t key;
  std::uint8_t before;
  std::uint8_t count;
  std::uint8_t after;
};

// Enter and Down go forward and wrap: from 3 of 3 to 1, from 6 of 6 to 1. Up goes back and wraps
// from 1 to 3. ESC gives 0, and the function keys give values far above the field count, so a
// caller can tell them from a move to another field.
TEST_F(FieldEditorTest, EachLeavingKeyMovesTheFieldIndex) {
  const LeaveCase cases[] = {
      {kKeyEnter, 1, 3, 2}, {kKeyEnter, 3, 3, 1}, {kKeyDown, 2, 6, 3}, {kKeyDown, 6, 6, 1},
      {kKeyUp, 2, 3, 1},    {kKeyUp, 1, 3, 3},    {kKeyEsc, 2, 3, 0},  {kKeyF1, 3, 6, 153},
      {kKeyF9, 4, 6, 195},  {kKeyF10, 4, 6, 196},
  };
  for (const LeaveCase& c : cases) {
    screen::PushKeys({c.key});
    std::uint8_t index = c.before;
    Edit(20, 10, "ABC", index, c.count);
    EXPECT_EQ(index, c.after) << "key " << int(c.key) << " from field " << int(c.before);
  }
}

// A typed character goes in front of the first one, as the editor starts in insert mode with the
// cursor at the start: D before ABC gives DABC. ESC sets the index to 0 but still hands back the
// edited text.
TEST_F(FieldEditorTest, ResultIsTheEditedTextCutAndTrimmed) {
  struct Case {
    std::string initial;
    std::uint8_t maxLen;
    std::string keys;
    std::string result;
  } cases[] = {
      {"ABCDEFGH", 5, "", "ABCDE"},  // cut to MaxLen even on an immediate ESC
      {"  AB   ", 20, "", "  AB"},   // trailing blanks go, leading ones stay
      {"    ", 20, "", ""},
      {"ABC", 20, "D", "DABC"},      // ESC keeps the edit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("initial \"" + c.initial + "\", keys \"" + c.keys + "\"");
    screen::PushText(c.keys);
    screen::PushKeys({kKeyEsc});
    std::uint8_t index = 1;
    EXPECT_EQ(Edit(20, c.maxLen, c.initial, index), c.result);
    EXPECT_EQ(index, 0);
  }
}

TEST_F(FieldEditorTest, EditLineLiesOverTheValueInBlackOnGreyAndTheScreenComesBack) {
  WriteAt(kFirstCell, kRow, "OLD VALUE", 0x07);
  screen::PushText("NEW ");
  std::uint8_t index = 1;
  // No leaving key is queued, so the edit line is still up when the cells are read.
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 18, "", index); }));
  EXPECT_EQ(Text(kFirstCell, kRow, 9), "NEW      ");
  // Interior column 1 is never written; the marker cell and the text cells are.
  for (int col = kX + 2; col <= kX + 18; ++col) EXPECT_EQ(AttrAt(col, kRow), 0x70) << col;
  EXPECT_EQ(AttrAt(kX + 1, kRow), 0x07);
  EXPECT_EQ(AttrAt(kX + 19, kRow), 0x07);
  // The blank typed after NEW counts while editing, so the cursor stands four cells on; trailing
  // blanks go only when the text is returned.
  EXPECT_EQ(screen::CursorColumn(), kFirstCell + 4);
  EXPECT_EQ(screen::CursorRow(), kRow);

  // The run above stopped in mid-edit with its window open, so the second half needs a new screen
  // and the old value written again.
  FreshScreen();
  WriteAt(kFirstCell, kRow, "OLD VALUE", 0x07);
  screen::PushText("NEW");
  screen::PushKeys({kKeyEnter});
  EXPECT_EQ(Edit(20, 18, "", index), "NEW");
  EXPECT_EQ(Text(kFirstCell, kRow, 9), "OLD VALUE");
  EXPECT_EQ(AttrAt(kFirstCell, kRow), 0x07);
}

// A signal that asks whether leaving loses anything comes while the editor
// waits for a key: what counts is the text then, against where it started.
TEST_F(FieldEditorTest, TheSessionKnowsWhileAFieldDiffersFromItsStart) {
  struct Case {
    std::vector<std::uint8_t> keys;
    bool unsaved;
  };
  // Typing X and deleting it again leaves AB, which counts as unchanged: the text is compared, not
  // whether keys were pressed. Enter ends the edit, and a field that has been left no longer
  // counts as differing.
  const Case cases[] = {
      {{}, false}, {{'X'}, true}, {{'X', kKeyBackspace}, false}, {{'X', kKeyEnter}, false}};
  for (const Case& c : cases) {
    for (std::uint8_t key : c.keys) screen::PushKeys({key});
    std::uint8_t index = 1;
    bool ended = !RunsOutOfKeys([&] {
      // Called directly because Edit passes no edited pointer. The editor reports through
      // session.FieldEdited, and HasUnsavedChanges is then asked about that same session.
      EditField({.x = kX, .y = kY, .width = 20, .maxLen = 10, .edited = &session.FieldEdited}, "AB", index, 3);
    });
    EXPECT_EQ(HasUnsavedChanges(session), c.unsaved) << c.keys.size() << " keys";
    // An editor that ran out of keys leaves its window open, and no FreshScreen follows in this
    // loop. The case with Enter has already closed its own.
    if (!ended) CloseWindow();
  }
}

// Two steps right put the cursor on C. X goes in before it, and the cursor moves along with C to
// the fourth text cell.
TEST_F(FieldEditorTest, InsertPutsTheCharacterInFrontOfTheCursor) {
  screen::PushKeys({kKeyRight, kKeyRight, 'X'});
  std::uint8_t index = 1;
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 10, "ABC", index); }));
  EXPECT_EQ(Text(kFirstCell, kRow, 5), "ABXC ");
  EXPECT_EQ(CharAt(screen::CursorColumn(), kRow), 'C');
}

TEST_F(FieldEditorTest, InsertIntoAFullTextRingsTheBellAndChangesNothing) {
  screen::PushKeys({'X', kKeyEsc});
  std::uint8_t index = 1;
  EXPECT_EQ(Edit(20, 3, "ABC", index), "ABC");
  EXPECT_EQ(screen::Counters().bells, 1);
}

// Ins switches from inserting to overwriting. On an empty text A is appended; on ABC with the
// cursor on B, X replaces B and the cursor moves on to C. At the end cell of a full text there is
// nothing to replace and no room to append, so the key is dropped without the bell that insert
// mode rings.
TEST_F(FieldEditorTest, OverwriteReplacesAndAppendsUpToMaxLen) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyIns, 'A'});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 10, "", index); }));
  EXPECT_EQ(Text(kFirstCell, kRow, 2), "A ");
  EXPECT_EQ(screen::CursorColumn(), kFirstCell + 1);  // the end cell

  FreshScreen();
  screen::PushKeys({kKeyIns, kKeyRight, 'X'});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 10, "ABC", index); }));
  EXPECT_EQ(Text(kFirstCell, kRow, 3), "AXC");
  EXPECT_EQ(CharAt(screen::CursorColumn(), kRow), 'C');

  FreshScreen();
  screen::PushKeys({kKeyIns, kKeyEnd, 'X', kKeyEsc});  // full: nothing, and no bell
  EXPECT_EQ(Edit(20, 3, "ABC", index), "ABC");
  EXPECT_EQ(screen::Counters().bells, 0);
}

TEST_F(FieldEditorTest, InsAndLeavingSetTheCursorShapes) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyIns});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 10, "", index); }));
  EXPECT_EQ(screen::CursorStartLine(), 3);
  EXPECT_EQ(screen::CursorEndLine(), 7);

  FreshScreen({.monochrome = true});
  screen::PushKeys({kKeyIns});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(20, 10, "", index); }));
  EXPECT_EQ(screen::CursorStartLine(), 9);
  EXPECT_EQ(screen::CursorEndLine(), 13);
  // Follows without FreshScreen, so the screen is still the monochrome one. The two Ins presses
  // cancel out before Enter leaves.
  screen::PushKeys({kKeyIns, kKeyIns, kKeyEnter});
  Edit(20, 10, "", index);
  EXPECT_EQ(screen::CursorStartLine(), 11);
  EXPECT_EQ(screen::CursorEndLine(), 12);
}

// The second and third keys find the cursor already on the end cell and leave it there, at the
// first cell plus 3. The blanks around ABC take in both marker cells and the end cell.
TEST_F(FieldEditorTest, ShortFieldNeverScrollsAndShowsNoMarkers) {
  // MaxLen 3 in a window of width 10: four text cells, the fourth the end cell.
  std::uint8_t index = 1;
  screen::PushKeys({kKeyEnd, kKeyRight, kKeyRight});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(10, 3, "ABC", index); }));
  EXPECT_EQ(Text(kX + 2, kRow, 6), " ABC  ");
  EXPECT_EQ(screen::CursorColumn(), kFirstCell + 3);
}

// No character occurs twice, so the one seen in a cell tells which position of the text is shown
// there.
constexpr char kSeventy[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*";

// After End the cursor is on the end cell, position 71. With 64 cells the view then starts at 71 -
// 63 = 8 and shows characters 8 to 70 plus the end cell, so text is hidden on the left only. Home
// brings the view back to 1, and the markers change sides.
TEST_F(FieldEditorTest, LongTextScrollsWithMarkers) {
  ASSERT_EQ(std::string(kSeventy).size(), 70u);
  // Width 70 gives 64 text cells; the right marker sits just after them.
  const int leftMarker = kX + 2;
  const int rightMarker = kX + 67;
  std::uint8_t index = 1;
  screen::PushKeys({kKeyEnd});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(70, 70, kSeventy, index); }));
  EXPECT_EQ(CharAt(leftMarker, kRow), 0x11);
  EXPECT_EQ(CharAt(rightMarker, kRow), ' ');
  EXPECT_EQ(Text(kFirstCell, kRow, 63), std::string(kSeventy).substr(7));  // ScrollPos 8
  EXPECT_EQ(screen::CursorColumn(), kFirstCell + 63);

  FreshScreen();
  screen::PushKeys({kKeyEnd, kKeyHome});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(70, 70, kSeventy, index); }));
  EXPECT_EQ(CharAt(leftMarker, kRow), ' ');
  EXPECT_EQ(CharAt(rightMarker, kRow), 0x10);
  EXPECT_EQ(screen::CursorColumn(), kFirstCell);
}

// The 64 letters fill the 64 text cells exactly, so it is position 65, the end cell, that lies
// beyond the view and calls for the marker.
TEST_F(FieldEditorTest, RightMarkerShowsWhileOnlyTheEndCellIsOutOfView) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyHome});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(70, 70, std::string(64, 'A'), index); }));
  EXPECT_EQ(CharAt(kX + 67, kRow), 0x10);
}

// After End the view starts at H, position 8, and 63 steps left bring the cursor to H without
// scrolling. Backspace then removes G, which is out of view. The rest moves up one position, so
// the view has to move with it for the same characters to stay in the same cells.
TEST_F(FieldEditorTest, BackspaceAtTheLeftOfAScrolledViewKeepsTheView) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyEnd});
  for (int i = 0; i < 63; ++i) screen::PushKeyCode(kKeyLeft);
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(70, 70, kSeventy, index); }));
  std::string before = Text(kFirstCell, kRow, 63);
  ASSERT_EQ(before[0], 'H');

  FreshScreen();
  screen::PushKeys({kKeyEnd});
  for (int i = 0; i < 63; ++i) screen::PushKeyCode(kKeyLeft);
  screen::PushKeys({kKeyBackspace});
  EXPECT_TRUE(RunsOutOfKeys([&] { Edit(70, 70, kSeventy, index); }));
  EXPECT_EQ(Text(kFirstCell, kRow, 63), before);
  EXPECT_EQ(CharAt(screen::CursorColumn(), kRow), 'H');

  // Index 6 is G, the character just left of the view.
  std::string expected = std::string(kSeventy).erase(6, 1);
  FreshScreen();
  screen::PushKeys({kKeyEnd});
  for (int i = 0; i < 63; ++i) screen::PushKeyCode(kKeyLeft);
  screen::PushKeys({kKeyBackspace, kKeyEsc});
  EXPECT_EQ(Edit(70, 70, kSeventy, index), expected);
}

// In the first run Backspace and Left meet the start of the text, Del and Right the end cell, and
// nothing changes. The second run shows the same keys at work: Del takes A, and Backspace after
// End takes D.
TEST_F(FieldEditorTest, DeletingKeysAtTheirLimitsDoNothing) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyBackspace, kKeyLeft, kKeyEnd, kKeyDel, kKeyRight, kKeyEsc});
  EXPECT_EQ(Edit(20, 10, "ABC", index), "ABC");
  screen::PushKeys({kKeyDel, kKeyEnd, kKeyBackspace, kKeyEsc});
  EXPECT_EQ(Edit(20, 10, "ABCD", index), "BC");
}

// What the operator types is stored as typed or not at all: a character
// outside printable ASCII is refused with the bell, as one past MaxLen is,
// never changed into another letter.
TEST_F(FieldEditorTest, TypedCharactersOutsideAsciiAreRefused) {
  struct Case {
    const char* name;
    bool utf8;
    // The literals are split before a following e or b because a hex escape takes in all hex
    // digits after it; "\x9fe" would be read as one character.
    std::string bytes;
    std::string stored;
    int bells;
  } cases[] = {
      {"ASCII as typed", true, "a~ Z", "a~ Z", 0},
      {"UTF-8 sharp s", true, "Stra\xc3\x9f" "e", "Strae", 1},
      {"UTF-8 e acute", true, "\xc3\xa9", "", 1},
      {"UTF-8 A umlaut", true, "\xc3\x84", "", 1},
      {"UTF-8 no-break space", true, "a\xc2\xa0", "a", 1},
      {"UTF-8 euro, no PC character", true, "\xe2\x82\xac", "", 1},
      // Ill-formed UTF-8: refused however many subparts, the bell at its limit.
      {"overlong A and B", true, "\xc1\x81\xc1\x82", "", 1},
      {"overlong Q between letters", true, "a\xc1\x91" "b", "ab", 1},
      {"Latin-1 byte in UTF-8", true, "caf\xe9", "caf", 1},
      {"Latin-1 sharp s", false, "Stra\xdf" "e", "Strae", 1},
      {"Latin-1 e acute", false, "\xe9", "", 1},
      {"Latin-1 A umlaut", false, "\xc4", "", 1},
      {"Latin-1 no-break space", false, "a\xa0", "a", 1},
  };
  for (const Case& c : cases) {
    // Sets how the terminal bytes are decoded and starts the bell count anew for each case.
    FreshScreen({.utf8Input = c.utf8});
    screen::PushTerminalBytes(c.bytes);
    screen::PushKeys({kKeyEsc});
    std::uint8_t index = 1;
    EXPECT_EQ(Edit(20, 10, "", index), c.stored) << c.name;
    EXPECT_EQ(screen::Counters().bells, c.bells) << c.name;
  }
  // Ctrl-Backspace gives 7Fh: never stored, in either mode.
  for (bool overwrite : {false, true}) {
    // In overwrite mode the cursor stands on A, so a refused key must not replace it either.
    FreshScreen();
    if (overwrite) screen::PushKeyCode(kKeyIns);
    screen::PushKeys({127, kKeyEsc});
    std::uint8_t index = 1;
    EXPECT_EQ(Edit(20, 10, "A", index), "A");
    EXPECT_EQ(screen::Counters().bells, 1);
  }
}

// 500 characters pasted into a 70-character field: the first 70 go in and
// the bell sounds once, not 430 times.
TEST_F(FieldEditorTest, APasteIntoAFullFieldRingsOnce) {
  std::string paste;
  // Neighbouring letters differ, so a character lost or doubled within the first 70 would show in
  // the comparison.
  for (int i = 0; i < 500; ++i) paste += static_cast<char>('a' + i % 26);
  screen::PushTerminalBytes(paste);
  screen::PushKeys({kKeyEsc});
  std::uint8_t index = 1;
  EXPECT_EQ(Edit(70, 70, "", index), paste.substr(0, 70));
  EXPECT_EQ(screen::Counters().bells, 1);
}

// Keys with no meaning to the editor are passed over silently, unlike a refused character, which
// rings the bell.
TEST_F(FieldEditorTest, OtherKeysAreIgnored) {
  std::uint8_t index = 1;
  screen::PushKeys({kKeyPgUp, kKeyF2, 9, 1, 0x92, kKeyEsc});
  EXPECT_EQ(Edit(20, 10, "A", index), "A");
  EXPECT_EQ(screen::Counters().bells, 0);
}

}  // namespace
