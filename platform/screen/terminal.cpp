#include "platform/screen/terminal.h"

namespace screen {

bool StartTerminal(TerminalOptions) { return false; }

}  // namespace screen
