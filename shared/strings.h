// Text operations shared by both programs.
#pragma once

#include <string>
#include <string_view>

// A copy in which only the letters a to z become capitals; every other
// character, code page 437 letters of 128 and above included, stays.
std::string UpperStr(std::string_view text);
