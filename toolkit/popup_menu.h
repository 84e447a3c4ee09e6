// A vertical pop-up menu in a framed window: a highlight bar moved by the
// cursor keys, scrolling with an indicator in the bottom frame edge, choice
// by first letter. The caller fills MenuEntries first and closes the menu's
// window afterwards with CloseWindow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/text.h"

inline constexpr int kMenuSlots = 500;
inline constexpr std::size_t kMenuEntryLength = 30;

using MenuEntry = FixedText<kMenuEntryLength>;
struct MenuTable {
  MenuEntry Slot[kMenuSlots];  // slot n (from 1) is Slot[n - 1]
};
static_assert(sizeof(MenuTable) == 15500);

// Obtained by InitVideo, never released.
extern MenuTable* MenuEntries;

// Slot n from 1 to 500; the text is cut to 30 characters. Other n are ignored
// (read as empty).
void SetMenuEntry(int n, std::string_view text);
std::string MenuEntryText(int n);

inline constexpr std::uint16_t kMenuEscape = 0;
inline constexpr std::uint16_t kMenuLeft = 100;
inline constexpr std::uint16_t kMenuRight = 101;

// Returns the chosen entry (1..Count) after Enter or a first letter, 0 after
// ESC, 100 after Left and 101 after Right when SideKeys is true.
std::uint16_t PopupMenu(std::uint8_t X, std::uint8_t Y, std::uint8_t MaxRows, std::uint8_t Attr,
                        std::uint8_t Effect, std::uint8_t FrameType, std::uint8_t FrameAttr,
                        std::string_view Title, std::uint8_t Reserved, std::uint8_t TitleAttr,
                        std::uint8_t ShadowType, std::uint8_t Count, std::uint8_t HotAttr,
                        std::uint8_t BarAttr, std::uint8_t Initial, bool HotKeys, bool OwnWindow,
                        bool SideKeys);
