// The settings the checker takes from the environment, checked at start-up
// so that a value it cannot read stops the run before anything is touched.
#pragma once

#include "checker/refusal.h"

// The refusal that names the first setting that cannot be read, or none
// when every one can.
Refusal HostSettingsComplaint();
