// The self-test's report on the local screen: one line per check, OK or
// FAILED, a failure with a hint for the sysop.
#pragma once

#include <string_view>

struct SelfTestReport {
  int checks = 0;
  int failed = 0;
};

void ReportOk(SelfTestReport& report, std::string_view check);
void ReportFailed(SelfTestReport& report, std::string_view check, std::string_view hint);
// What could not be checked, said so that the sysop tries it by hand; it
// neither passes nor fails.
void ReportNotChecked(std::string_view what);
// A line under a failure (what an outside program said), indented, with
// control characters shown as '?'.
void ReportDetail(std::string_view text);
// The closing line; returns the exit code: 0 only when every check passed.
int ReportSummary(const SelfTestReport& report);
