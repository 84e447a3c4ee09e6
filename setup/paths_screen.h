// The paths and filenames screen: the four directories, the log file and
// the copy-uploads switch. A directory is stored in upper case without a
// trailing backslash, and when it does not exist the operator is offered
// to create it.
#pragma once

#include "setup/session.h"

void PathsScreen(SetupSession& session);
