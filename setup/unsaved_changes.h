// Whether leaving now would lose anything the operator did: the record
// differs from what was last loaded from or saved to MERVOCK.CFG, or the
// field being edited differs from the value it opened with.
#pragma once

#include "setup/session.h"

bool HasUnsavedChanges(const SetupSession& session);
