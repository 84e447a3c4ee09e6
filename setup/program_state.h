// The setup program's state for the whole run: the record being edited, the
// node being configured, and the rejected-extension list as it is edited.
// The screens work on it in place; only the main menu saves it.
#pragma once

#include <string>

#include "config/config_record.h"

extern ConfigRecord Config;
// 'x' until a node digit "1" to "9" is chosen on the node screen.
extern char NodeDigit;
// The rejected extensions as one ";"-ended list, rebuilt whenever the
// general setup screen is drawn.
extern std::string RejectListText;
