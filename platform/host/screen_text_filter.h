// Outside programs' output made safe for the local screen: a member name
// in an archive can hold escape sequences that would clear the screen,
// retitle the window or write the terminal's clipboard.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Carries an unfinished UTF-8 character from one piece of output to the next.
struct ScreenTextFilter {
  int continuationsDue = 0;
  bool heldC2 = false;  // a lead byte C2 whose character may be a C1 control
};

// Copies the bytes with every control character other than CR, LF and TAB
// replaced by '?': C0 controls, DEL, C1 controls written in UTF-8 (C2 80 to
// C2 9F) and lone bytes 80 to 9F, which an 8-bit terminal takes as C1
// controls. Other bytes, and UTF-8 text, pass unchanged.
std::string FilterScreenText(ScreenTextFilter& filter, std::string_view bytes);

// What is still held at the end of the output (a lone C2), to be written.
std::string FinishScreenText(ScreenTextFilter& filter);

// A text that must stay one line on the screen (a member name, a setting in
// a message): FilterScreenText, with CR, LF and TAB shown as '?' too, so it
// can neither act on the screen nor start a forged line of its own.
std::string ScreenLineText(std::string_view text);

}  // namespace host
