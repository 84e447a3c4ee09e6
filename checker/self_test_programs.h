// The self-test of the outside programs: every engine in use and the virus
// scanner run on samples written to a private scratch directory, never on
// the BBS's own directories.
#pragma once

#include "checker/self_test_report.h"
#include "checker/unpack_limits.h"
#include "config/config_record.h"

// The scanner must also find EICAR as deep as the limits let a tree go.
void CheckOutsidePrograms(SelfTestReport& report, const ConfigRecord& config, const UnpackLimits& limits);
