/*
 * Shows each help page over the simulated screen and compares the frame, title, text lines and
 * shadow with a table of expected looks. To inspect a page the tests queue no key, so ShowHelpPage
 * is still waiting with the page up when the cells are read. The last test queues one key per page
 * instead and checks that the screen underneath comes back.
 */
#include "setup/help_pages.h"

#include <string>
#include <vector>

#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

class HelpPagesTest : public SetupScreenTest {};

// How a page should look. The row is that of the top frame line, and the height counts both frame
// lines, so the bottom line is row + height - 1.
struct PageLook {
  const HelpPage* page;
  std::string title;
  int row;
  int height;
  std::uint8_t corner;
  std::uint8_t frameAttr;
  std::uint8_t titleAttr;
};

// The system name page has its own frame character and colour, and the copy uploads page its own
// title colour; the others share one look.
const PageLook kPages[] = {
    {&SystemNameHelp, "Your System Name", 6, 13, 0xB1, 0x48, 0x71},
    {&DelayHelp, "Delay Setting", 8, 10, 0xD5, 0x19, 0x71},
    {&ReceiveDirHelp, "Receive Directory", 9, 10, 0xD5, 0x19, 0x71},
    {&TestDirHelp, "Test Directory", 9, 10, 0xD5, 0x19, 0x71},
    {&HoldDirHelp, "Hold Directory", 11, 10, 0xD5, 0x19, 0x71},
    {&HomeDirHelp, "Home Directory", 13, 11, 0xD5, 0x19, 0x71},
    {&LogFileHelp, "Path\\Name for Log File", 3, 10, 0xD5, 0x19, 0x71},
    {&CopyUploadsHelp, "Copy Uploads", 5, 10, 0xD5, 0x19, 0x78},
};

// A line is centred in the 58 columns from 11 to 68; an odd one counts a
// blank more.
int CentredColumn(std::size_t length) {
  std::size_t even = length + length % 2;
  return 11 + static_cast<int>((58 - even) / 2);
}

TEST_F(HelpPagesTest, EachPageHasItsFrameTitleAndCentredLines) {
  for (const PageLook& look : kPages) {
    // The page before is still on the screen, as its call never got the key that closes it.
    FreshScreen();
    EXPECT_TRUE(RunsOutOfKeys([&] { ShowHelpPage(*look.page); })) << look.title;
    const int bottom = look.row + look.height - 1;
    EXPECT_EQ(CharAt(10, look.row), look.corner) << look.title;
    EXPECT_EQ(AttrAt(10, look.row), look.frameAttr) << look.title;
    EXPECT_EQ(AttrAt(69, bottom), look.frameAttr) << look.title;
    // The title is set into the top frame line with a blank on either side, so its first letter
    // stands in column 14.
    EXPECT_EQ(Text(13, look.row, static_cast<int>(look.title.size()) + 2),
              " " + look.title + " ");
    EXPECT_EQ(AttrAt(14, look.row), look.titleAttr) << look.title;
    EXPECT_EQ(AttrAt(11, look.row + 1), 0x70) << look.title;
    EXPECT_EQ(AttrAt(70, look.row + 1), 0x08) << look.title;  // grey shadow, right
    EXPECT_EQ(AttrAt(12, bottom + 1), 0x08) << look.title;    // and below
    for (int i = 0; i < look.page->LineCount; ++i) {
      const HelpLine& line = look.page->Lines[i];
      // Line rows count from the top frame line, so row 1 is the first one inside the frame.
      EXPECT_EQ(Text(CentredColumn(line.Text.size()), look.row + line.Row,
                     static_cast<int>(line.Text.size())),
                line.Text)
          << look.title << " row " << int(line.Row);
      EXPECT_EQ(AttrAt(CentredColumn(line.Text.size()), look.row + line.Row), 0x70);
    }
  }
}

// Holds the characters only, no colours; a test that cares about colours has to take RowAttrs as
// well.
std::vector<std::string> ScreenRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(screen::RowText(row));
  return rows;
}

// The two texts lie on row 23, under the bottom frame line of the home directory page (13 + 11 -
// 1), so they are seen again only if the page saved and restored what it covered.
TEST_F(HelpPagesTest, AnyKeyClosesThePageAndIsNotPassedOn) {
  WriteAt(10, 23, "F1 for help/info", 15);
  WriteAt(50, 23, "ESC to exit", 15);
  std::vector<std::string> before = ScreenRows();
  std::vector<std::uint8_t> attrsBefore = screen::RowAttrs(23);
  for (std::uint8_t key : {kKeyUp, kKeyF1, std::uint8_t{'a'}, kKeyEsc}) {
    screen::PushKeys({key});
    ShowHelpPage(HomeDirHelp);  // reaches row 23
    // The page has taken the key itself, so nothing is left for the screen that called it.
    EXPECT_EQ(screen::KeysLeft(), 0u);
    EXPECT_EQ(ScreenRows(), before) << int(key);
    EXPECT_EQ(screen::RowAttrs(23), attrsBefore) << int(key);
  }
}

}  // namespace
