// What the checker says about its own command line: the --help text, and
// the refusal of a command line it cannot take.
#pragma once

#include <string_view>

extern const std::string_view kCheckerHelp;

// What is wrong and the usage on standard error; returns the start-up exit
// code 1.
int RefuseCommandLine(std::string_view refusal);
