/*
 * Holds the texts and looks of the help pages as constant data, and the one routine that shows any
 * of them. A field points at its page through ScreenField::Help, and EditFields passes that page
 * to ShowHelpPage when F1 was pressed. The pages last for the whole run, so those pointers stay
 * valid. Including the header matters for linking too: a const object at namespace scope is
 * private to its file unless an extern declaration, as given there, comes first.
 */
#include "setup/help_pages.h"

#include "toolkit/animated_text.h"
#include "toolkit/screen_primitives.h"

namespace {
// SystemNameHelp alone uses the shaded frame; the other pages share the double-lined one.
constexpr Frame kShadeFrame = Frame::Shaded;
constexpr Frame kLineFrame = Frame::DoubleTopBottom;
}  // namespace

// The trailing blanks belong to the texts: they make a page's lines line up
// as one block when each is centred.
const HelpPage SystemNameHelp{"Your System Name",
                              6,
                              13,
                              kShadeFrame,
                              kDarkGreyOnRed,
                              kBlueOnGrey,
                              1,
                              {{8, "SYSOP you would want to fill in your systems name.   "}}};

// The numbers after the title are the window's top row and its height: 8 and 10 cover rows 8 to
// 17. The 6 before the lines is LineCount, which must match the number of lines given, since
// ShowHelpPage trusts it and not the array.
const HelpPage DelayHelp{
    "Delay Setting", 8, 10, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 6,
    {{2, " When Mervo is finished with it's tests, the results "},
     {3, "are displayed on the screen for the user to view.   "},
     {4, "Some systems run too fast and/or some BBS software  "},
     {5, "programs clear the screen before the user can view "},
     {6, "the results.  By fine tuning this timer it can be  "},
     {7, "adjusted to your system.  1000 = approx. 1 sec.    "}}};

// Centring works on the full length of each text, blanks included: a line made two characters
// longer starts one column further left than its neighbours. Pad again after changing a word.
const HelpPage ReceiveDirHelp{
    "Receive Directory", 9, 10, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 6,
    {{2, " This is the directory or path that the received  "},
     {3, "files will be uploaded into.  For some BBS systems"},
     {4, "this directory will have to be created and your   "},
     {5, "protocol setup changed.  Other systems already use"},
     {6, "the temporary directory technique, in which case  "},
     {7, "you can enter that path here.                     "}}};

// The blank before "This" and "Enter" indents the start of a paragraph and counts towards the
// length that is centred.
const HelpPage TestDirHelp{
    "Test Directory", 9, 10, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 6,
    {{2, " This is the directory the uploaded files will be"},
     {3, "decompressed into.  The formats pre-defined by us "},
     {4, "can be found by selecting GENERAL SETUP from the "},
     {5, "main menu.                                       "},
     {6, " Enter the path here.  You will be prompted if you "},
     {7, "would like us to create this directory for you.  "}}};

// No line is given for row 5, which leaves a blank row between the paragraphs; LineCount is
// therefore 5 although the last row is 7.
const HelpPage HoldDirHelp{
    "Hold Directory", 11, 10, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 5,
    {{2, " This is the directory that will house the files  "},
     {3, "that didn't pass either test, compression integrity"},
     {4, "or scanning for Viruses.                            "},
     {6, " Enter the path here.  You will be prompted if you   "},
     {7, "would like us to create this directory for you.    "}}};

// The tallest of the double-lined pages: from row 13, 11 rows reach down to row 23. Its 8 lines
// fill all but one of the kHelpLineSlots; a tenth line would not compile without raising that
// limit.
const HelpPage HomeDirHelp{
    "Home Directory", 13, 11, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 8,
    {{2, " This is the directory that you have all your      "},
     {3, "batch files for executing the protocols. This is also"},
     {4, "the directory that ALL the Mervo files are located.  "},
     {5, "If you presently do not use batch files to execute   "},
     {6, "your protocols you will have to make them with your  "},
     {7, "text editor and place them in this directory.  You   "},
     {8, "will be prompted if you would like us to create this "},
     {9, "directory for you.                                   "}}};

// The doubled backslash is C++ escaping; the title shows a single one.
const HelpPage LogFileHelp{
    "Path\\Name for Log File", 3, 10, kLineFrame, kLightBlueOnBlue, kBlueOnGrey, 5,
    {{2, " This is the directory that the results of all the"},
     {3, "uploading activity is directed to.  Read the manual "},
     {4, "on what the symbols stand for.                      "},
     {6, "You can use the default file name or you can rename"},
     {7, "it to anything of your liking.  I like Mervo.Log ;)"}}};

const HelpPage CopyUploadsHelp{
    "Copy Uploads", 5, 10, kLineFrame, kLightBlueOnBlue, kDarkGreyOnGrey, 6,
    {{2, " Some BBS software programs require the uploaded    "},
     {3, "files to be copied over to their uploads directory.  "},
     {4, "Wildcat is one of these. Some others like Searchlight"},
     {5, "do not require the files to be copied over to their  "},
     {6, "uploads directory.  If your software requires the    "},
     {7, "files to be copied enter Y if not enter N.           "}}};

// The lines are written only after the window is open, because their rows count inside it. The
// cursor is switched off and not switched on again here.
void ShowHelpPage(const HelpPage& page) {
  CursorOff();
  OpenWindow({.x = kHelpColumn, .y = page.WindowRow, .width = kHelpWidth, .height = page.Height,
              .attr = kHelpAttr, .effect = Effect::Explode, .frame = page.FrameType,
              .frameAttr = page.FrameAttr, .title = page.Title, .titleAttr = page.TitleAttr,
              .shadow = Shadow::Grey});
  // Slots past LineCount are zero-filled, with row 0 and no text, and must not be drawn.
  for (int i = 0; i < page.LineCount; ++i) {
    AnimateText(page.Lines[i].Row, page.Lines[i].Text, kHelpAttr, TextEffect::SlideFromRight, 0);
  }
  // The key is read and thrown away, so ESC closes only the help and does not also leave the
  // screen.
  ReadKeyCode();
  CloseWindow();
}
