// The node configuration screen: the system name, the pause after the
// checker's final screen, and the node being configured. Choosing another
// node offers to load that node's configuration file.
#pragma once

#include "setup/session.h"

void NodeConfigScreen(SetupSession& session);

// The pop-up asking whether to load the file of the node just chosen;
// shows the new node in the header either way.
void NodeLoadPrompt(SetupSession& session);
