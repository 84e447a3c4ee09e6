// Setting fields of the record by name, as `mervocfg set` does: the value is
// checked and stored the way the setup screen that edits the field would
// store it; where the screen's line would stop the typing, a longer value is
// refused instead of cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"

// Applies "Name=value" assignments in order. Names are the record's field
// names (any case): CopyUploads, ReceiveDir, TestDir, HoldDir, HomeDir,
// LogFile, DelayText, SystemName, VirusScanner, RejectExt (the whole list,
// "BAT;SYS;"), EngineCount, EngineExt.N and EngineCmd.N (N from 1 to 10).
// Returns the empty text when every assignment was applied, else a message
// naming the first bad one; the record is then unchanged.
std::string ApplyAssignments(ConfigRecord& record, const std::vector<std::string>& assignments);
