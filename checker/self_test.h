// mervock --self-test [ComPort]: checks a node's configuration before any
// caller meets it, from the node's home directory. The receive directory is
// looked at but never touched.
#pragma once

#include <string>
#include <vector>

#include "checker/run_state.h"

// `words` are the parameters after --self-test: nothing, or the ComPort.
// Prints one line per check and returns 0 only when every check passed.
int RunSelfTest(RunState& state, const std::vector<std::string>& words);
