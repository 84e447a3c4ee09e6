// The record as text, one "Name = value" a line, as `mervocfg show` prints
// it: every field, the rejected-extension list (RejectCount and the list as
// the general setup screen shows it) and the engines in use, each as
// EngineExt.N and EngineCmd.N.
#pragma once

#include <string>
#include <string_view>

#include "config/config_record.h"

// Characters 32 to 126 stand as they are; every other byte (control
// characters, 127, code page 437 characters of 128 and above) is written as
// \xNN, so that no value read from a foreign file can disturb a terminal.
std::string PrintableText(std::string_view text);

std::string ShowRecord(const ConfigRecord& record);
