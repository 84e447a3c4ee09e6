// The general setup screen: the rejected extensions as one ";" list, the
// virus scanner's command, and the table of compression engines, where F9
// adds an engine and F10 deletes the one being edited.
#pragma once

#include "setup/session.h"

void GeneralSetupScreen(SetupSession& session);
