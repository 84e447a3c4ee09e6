/*
 * Writes the self-test's lines to the local screen and keeps the counts in the caller's
 * SelfTestReport. A pass and a failure both raise `checks`, so `failed` is a part of that number;
 * notes and details leave the counts alone, and the summary turns them into the exit code.
 */
#include "checker/self_test_report.h"

#include <string>

#include "checker/caller_display.h"
#include "platform/host/screen_text_filter.h"

namespace {

constexpr std::size_t kDetailWidth = 200;

void ShowLocal(std::string_view text) {
  ScreenWrite(text);
  LocalLineEnd();
}

}  // namespace

void ReportOk(SelfTestReport& report, std::string_view check) {
  ++report.checks;
  ShowLocal("OK      " + std::string(check));
}

void ReportFailed(SelfTestReport& report, std::string_view check, std::string_view hint) {
  ++report.checks;
  ++report.failed;
  ShowLocal("FAILED  " + std::string(check) + ": " + std::string(hint));
}

void ReportNotChecked(std::string_view what) { ShowLocal("NOTE    " + std::string(what)); }

void ReportDetail(std::string_view text) {
  // The text is cut before it is filtered, so the filter gets at most 200 bytes.
  ShowLocal("        " + host::ScreenLineText(text.substr(0, kDetailWidth)));
}

int ReportSummary(const SelfTestReport& report) {
  if (report.failed == 0) {
    ShowLocal("Self-test passed: all " + std::to_string(report.checks) + " checks OK.");
    return 0;
  }
  ShowLocal("Self-test FAILED: " + std::to_string(report.failed) + " of " + std::to_string(report.checks) +
            " checks failed.");
  return 1;
}
