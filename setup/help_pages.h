// The help pages that F1 opens on the node and paths screens: a grey framed
// window exploding open at column 10, 60 wide, with a few centred lines that
// slide in from the right; any key closes it and gives the screen back.
#pragma once

#include <cstdint>
#include <string_view>

#include "setup/palette.h"
#include "toolkit/windows.h"

struct HelpLine {
  std::uint8_t Row;  // interior row of the page's window
  std::string_view Text;
};

inline constexpr int kHelpLineSlots = 9;

struct HelpPage {
  std::string_view Title;
  std::uint8_t WindowRow;
  std::uint8_t Height;
  Frame FrameType;
  std::uint8_t FrameAttr;
  std::uint8_t TitleAttr;
  int LineCount;
  HelpLine Lines[kHelpLineSlots];
};

inline constexpr std::uint8_t kHelpColumn = 10;
inline constexpr std::uint8_t kHelpWidth = 60;
inline constexpr std::uint8_t kHelpAttr = kBlackOnGrey;

extern const HelpPage SystemNameHelp;
extern const HelpPage DelayHelp;
extern const HelpPage ReceiveDirHelp;
extern const HelpPage TestDirHelp;
extern const HelpPage HoldDirHelp;
extern const HelpPage HomeDirHelp;
extern const HelpPage LogFileHelp;
extern const HelpPage CopyUploadsHelp;

void ShowHelpPage(const HelpPage& page);
