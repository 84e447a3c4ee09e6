// The settings the checker takes from the environment, checked at start-up
// so that a value it cannot read stops the run before anything is touched.
#pragma once

#include <string>

// The complaint about the first setting that cannot be read, or the empty
// text when every one can.
std::string HostSettingsComplaint();
