/*
 * Runs a modal menu over the text screen, from measuring the entries to returning the user's
 * choice. The entry texts live in one shared table, so StartMenuTable must have run and the slots
 * must be filled before PopupMenu is called. PopupMenu copies its options into a Menu, and the key
 * loop then changes only Top and Sel, with the key handlers repainting what they moved. Entries
 * are checked and measured before a window opens, because their widths decide its size.
 */
#include "toolkit/popup_menu.h"

#include "platform/screen/text_window.h"
#include "platform/ascii.h"
#include "toolkit/screen_primitives.h"
#include "toolkit/windows.h"

MenuTable* MenuEntries = nullptr;

void StartMenuTable() {
  if (MenuEntries == nullptr) MenuEntries = new MenuTable{};
}

void SetMenuEntry(int n, std::string_view text) {
  if (MenuEntries == nullptr || n < 1 || n > kMenuSlots) return;
  StoreText(MenuEntries->Slot[n - 1], text);
}

std::string MenuEntryText(int n) {
  if (MenuEntries == nullptr || n < 1 || n > kMenuSlots) return {};
  return TextOf(MenuEntries->Slot[n - 1]);
}

namespace {

// The scrolling indicator is 7 characters, 9 with the blanks PlaceTitle adds. An inner width of 11
// makes the window 14 cells wide, so the text fits between the corners.
constexpr int kMinScrollingWidth = 11;

// Top is the entry on the first visible row and Sel the bar's row within the page, both from 1.
// The entry under the bar is Top + Sel - 1: Top 4 and Sel 3 mean entry 6.
struct Menu {
  int X, Y;
  int Count;
  int Rows;
  int InnerWidth;
  bool Scrolling;
  std::uint8_t Attr, HotAttr, BarAttr, FrameAttr;
  int Top = 1;
  int Sel = 1;
  // Indexed by entry number from 1; count is a byte, so the highest index, 255, still fits.
  char Letters[256] = {};
};

char FirstLetter(int entry) {
  std::string text = MenuEntryText(entry);
  return text.empty() ? '\0' : UpperAscii(text[0]);
}

// Write is relative to the text window but PokeAttr is absolute, so X and Y must be the frame
// corner of the current window, even when the menu did not open it. The redraw also wipes the bar,
// so PaintBar has to follow.
void DrawPage(const Menu& m) {
  for (int k = 1; k <= m.Rows; ++k) {
    screen::GotoXY(1, k);
    screen::SetTextAttr(m.Attr);
    screen::Write(MenuEntryText(m.Top + k - 1));
    screen::ClrEol();
    PokeAttr(m.X + 1, m.Y + k, m.HotAttr);
  }
}

void PaintBar(const Menu& m) {
  PaintAttr(static_cast<std::uint8_t>(m.Sel), 1, static_cast<std::uint8_t>(m.InnerWidth + 1),
            m.BarAttr);
}

// Works on the row in Sel, so it must run before Sel changes, or the old bar stays on the screen.
void RemoveBar(const Menu& m) {
  auto row = static_cast<std::uint8_t>(m.Sel);
  PaintAttr(row, 1, 1, m.HotAttr);
  PaintAttr(row, 2, static_cast<std::uint8_t>(m.InnerWidth + 1), m.Attr);
}

// Two markers and " More" in the middle of the bottom frame edge: an up
// arrow when entries lie above the page, a down arrow when entries lie below.
void ShowIndicator(const Menu& m) {
  char up = m.Top == 1 ? ' ' : '\x18';
  // The last page starts at Count - Rows + 1: with 20 entries and 5 rows that is 16, where the
  // down arrow disappears.
  char down = m.Top > m.Count - m.Rows ? ' ' : '\x19';
  WindowTitle(std::string{up, down} + " More", TitlePos::BottomCentre, m.FrameAttr);
}

void LastEntry(Menu& m) {
  m.Sel = m.Rows;
  m.Top = m.Count - m.Rows + 1;
}

void FirstEntry(Menu& m) {
  m.Sel = 1;
  m.Top = 1;
}

void MoveUp(Menu& m) {
  RemoveBar(m);
  if (m.Sel > 1) {
    --m.Sel;
  } else if (m.Top > 1) {
    --m.Top;
    DrawPage(m);
  } else if (!m.Scrolling) {
    // Only a menu that fits wraps round. Its Count equals Rows, so Top stays 1 and the page needs
    // no redraw.
    LastEntry(m);
  }
  PaintBar(m);
}

void MoveDown(Menu& m) {
  RemoveBar(m);
  if (m.Sel < m.Rows) {
    ++m.Sel;
  } else if (m.Top < m.Count - m.Rows + 1) {
    ++m.Top;
    DrawPage(m);
  } else if (!m.Scrolling) {
    FirstEntry(m);
  }
  PaintBar(m);
}

// A full page step keeps the bar on its row: with 5 rows, Top 7 becomes 2, while Top 6 or less
// goes to entry 1. DrawPage resets every row's colours, so no RemoveBar is needed.
void PageUp(Menu& m) {
  if (m.Top > m.Rows + 1)
    m.Top -= m.Rows;
  else
    FirstEntry(m);
  DrawPage(m);
  PaintBar(m);
}

void PageDown(Menu& m) {
  // In a menu that fits, Count - 2 * Rows is negative, so the key goes straight to the last entry.
  if (m.Top < m.Count - 2 * m.Rows)
    m.Top += m.Rows;
  else
    LastEntry(m);
  DrawPage(m);
  PaintBar(m);
}

void JumpTo(Menu& m, bool last) {
  RemoveBar(m);
  if (last)
    LastEntry(m);
  else
    FirstEntry(m);
  DrawPage(m);
  PaintBar(m);
}

// The entry whose first letter the key is, or 0.
int EntryOfLetter(const Menu& m, std::uint8_t key) {
  char letter = static_cast<char>(UpperAscii(key));
  for (int i = 1; i <= m.Count; ++i)
    if (m.Letters[i] == letter) return i;
  return 0;
}

// Takes each entry's first letter (refusing a repeated one when HotKeys is
// true) and widens the entry column to the longest entry.
void ReadEntries(Menu& m, bool HotKeys, int titleLength) {
  m.InnerWidth = titleLength + 4;
  for (int i = 1; i <= m.Count; ++i) {
    char letter = FirstLetter(i);
    // Letters are compared in upper case, so "Save" and "sort" clash; two empty entries clash as
    // well, both having a zero character.
    if (HotKeys)
      for (int j = 1; j < i; ++j)
        if (m.Letters[j] == letter) WindowError(WindowErrorCode::MenuLettersRepeat, 0);
    m.Letters[i] = letter;
    int length = static_cast<int>(MenuEntryText(i).size());
    if (length > m.InnerWidth) m.InnerWidth = length;
  }
}

void OpenMenuWindow(const Menu& m, const MenuOptions& o, std::string_view title) {
  // The 3 is two frame columns plus one spare column after the longest entry, which the bar covers
  // too.
  OpenWindow({.x = o.x, .y = o.y, .width = static_cast<std::uint8_t>(m.InnerWidth + 3),
              .height = static_cast<std::uint8_t>(m.Rows + 2), .attr = o.attr, .effect = o.effect,
              .frame = o.frame, .frameAttr = o.frameAttr, .title = title,
              .titlePos = TitlePos::TopCentre, .titleAttr = o.titleAttr, .shadow = o.shadow});
}

}  // namespace

std::uint16_t PopupMenu(const MenuOptions& o) {
  std::string_view title = o.title.substr(0, 80);
  Menu m{o.x, o.y, o.count, 0, 0, false, o.attr, o.hotAttr, o.barAttr, o.frameAttr};
  ReadEntries(m, o.hotKeys, static_cast<int>(title.size()));
  m.Scrolling = o.count > o.maxRows;
  m.Rows = m.Scrolling ? o.maxRows : o.count;
  if (m.Scrolling && m.InnerWidth < kMinScrollingWidth) m.InnerWidth = kMinScrollingWidth;
  if (o.ownWindow) OpenMenuWindow(m, o, title);
  CursorOff();
  if (m.Scrolling) {
    m.Top = o.initial;
    m.Sel = 1;
  } else {
    m.Top = 1;
    m.Sel = o.initial;
  }
  DrawPage(m);
  PaintBar(m);
  for (;;) {
    if (m.Scrolling) ShowIndicator(m);
    std::uint8_t key = ReadKeyCode();
    switch (key) {
      case kKeyUp: MoveUp(m); break;
      case kKeyDown: MoveDown(m); break;
      case kKeyPgUp: PageUp(m); break;
      case kKeyPgDn: PageDown(m); break;
      case kKeyHome: JumpTo(m, false); break;
      case kKeyEnd: JumpTo(m, true); break;
      case kKeyLeft:
        if (o.sideKeys) return kMenuLeft;
        break;
      case kKeyRight:
        if (o.sideKeys) return kMenuRight;
        break;
      case kKeyEnter: CursorOn(); return static_cast<std::uint16_t>(m.Top + m.Sel - 1);
      case kKeyEsc: CursorOn(); return kMenuEscape;
      default: break;
    }
    if (!m.Scrolling && o.hotKeys) {
      // Top is 1 in a menu that fits, so the entry number is also its row and can go into Sel.
      if (int i = EntryOfLetter(m, key)) {
        RemoveBar(m);
        m.Sel = i;
        PaintBar(m);
        return static_cast<std::uint16_t>(i);
      }
    }
  }
}
