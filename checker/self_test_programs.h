// The self-test of the outside programs: every engine in use and the virus
// scanner run on samples written to a private scratch directory, never on
// the BBS's own directories.
#pragma once

#include "checker/self_test_report.h"
#include "config/config_record.h"

void CheckOutsidePrograms(SelfTestReport& report, const ConfigRecord& config);
