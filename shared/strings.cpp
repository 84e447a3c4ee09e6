/*
 * Gives UpperStr its body by handing the text to UpperAscii.
 */
#include "shared/strings.h"

#include "platform/ascii.h"

std::string UpperStr(std::string_view text) { return UpperAscii(text); }
