// A vertical pop-up menu in a framed window: a highlight bar moved by the
// cursor keys, scrolling with an indicator in the bottom frame edge, choice
// by first letter. The caller fills MenuEntries first and closes the menu's
// window afterwards with CloseWindow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/text.h"
#include "toolkit/windows.h"

inline constexpr int kMenuSlots = 500;
inline constexpr std::size_t kMenuEntryLength = 30;

using MenuEntry = FixedText<kMenuEntryLength>;
struct MenuTable {
  MenuEntry Slot[kMenuSlots];  // slot n (from 1) is Slot[n - 1]
};
static_assert(sizeof(MenuTable) == 15500);

// Obtained at start-up, never released.
extern MenuTable* MenuEntries;

// Obtains the table on the first call; the entries stay.
void StartMenuTable();

// Slot n from 1 to 500; the text is cut to 30 characters. Other n are ignored
// (read as empty).
void SetMenuEntry(int n, std::string_view text);
std::string MenuEntryText(int n);

inline constexpr std::uint16_t kMenuEscape = 0;
inline constexpr std::uint16_t kMenuLeft = 100;
inline constexpr std::uint16_t kMenuRight = 101;

// A menu of entries 1..count at x, y: at most maxRows rows show, more
// scroll. The window, opened when ownWindow is true, carries the title
// centred on its top edge; otherwise the menu draws into the current one.
// hotKeys: a first letter chooses, and first letters must differ.
// sideKeys: Left and Right leave the menu.
struct MenuOptions {
  std::uint8_t x = 1;
  std::uint8_t y = 1;
  std::uint8_t maxRows = 1;
  std::uint8_t attr = 0x07;
  Effect effect = Effect::Clear;
  Frame frame = Frame::None;
  std::uint8_t frameAttr = 0;
  std::string_view title = {};
  std::uint8_t titleAttr = 0;
  Shadow shadow = Shadow::None;
  std::uint8_t count = 0;
  std::uint8_t hotAttr = 0;  // the first letter of every entry
  std::uint8_t barAttr = 0;  // the highlight bar
  std::uint8_t initial = 1;  // the entry under the bar, or the top one when scrolling
  bool hotKeys = true;
  bool ownWindow = true;
  bool sideKeys = false;
};

// Returns the chosen entry (1..count) after Enter or a first letter, 0 after
// ESC, 100 after Left and 101 after Right when sideKeys is true.
std::uint16_t PopupMenu(const MenuOptions& options);
