/*
 * Turns the code of a failed operation into a thrown RunError, and that error into the one line
 * the sysop reads.
 */
#include "checker/run_error.h"

#include "platform/dos/dos_error.h"
#include "platform/host/screen_text_filter.h"

void ThrowIfFailed(int code, std::string_view what, std::string_view hostPath) {
  if (code != 0) throw RunError{code, std::string(what), std::string(hostPath), dos::HostReasonOf(code)};
}

std::string RunErrorReport(const RunError& error) {
  std::string report = error.what;
  if (!error.hostPath.empty()) report += " (" + error.hostPath + ")";
  if (!error.reason.empty()) report += ": " + error.reason;
  // Filtered last, so that control bytes in a path or reason are caught too.
  return "Runtime error " + std::to_string(error.code) + ": " + host::ScreenLineText(report);
}
