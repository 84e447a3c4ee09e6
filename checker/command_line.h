// The checker's command line: ComPort and UploadPath.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parameters: the words of the arguments, separated by blanks or
// control characters, as the BBS's batch file gave them.
std::vector<std::string> ParameterWords(int argc, const char* const* argv);

// ComPort from parameter 1: a parameter that is no number counts as 0.
long ReadComPort(std::string_view parameter);

// UploadPath from parameter 2: upper-cased, always ending in a backslash;
// a single backslash when there is no second parameter.
std::string BuildUploadPath(const std::vector<std::string>& words);
