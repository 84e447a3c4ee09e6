/*
 * Builds the log's lines from fixed text, the file's name and a fresh stamp. Nothing is written
 * here; the caller gets the finished string.
 */
#include "checker/log_lines.h"

#include "checker/time_stamps.h"
#include "shared/text.h"

namespace {

// The date has a statement of its own because the operands of + have no fixed order of evaluation;
// this way it is read before the time.
std::string Stamp() {
  std::string date = DateStamp();
  return date + " " + TimeStamp();
}

}  // namespace

std::string RejectedLine(std::string_view name) {
  return JoinText({" !----> ", name, " was attempted to be", " uploaded.  ", Stamp()});
}

std::string EngineErrorLine(std::string_view name, int status) {
  return JoinText({"    --> Error in ", name, "!  ERROR: ", std::to_string(status), "  ", Stamp()});
}

std::string EnginePassedLine(std::string_view name, std::string_view ext) {
  return JoinText({"      @ ", name, " passed ", ext, " test.  ", Stamp()});
}

std::string ScanFailedLine(std::string_view name, int status) {
  return JoinText({"     --> ", name, " FAILED virus scan!", "   ERROR: ", std::to_string(status), "  ", Stamp()});
}

std::string ScanPassedLine(std::string_view name) {
  return JoinText({"      @ ", name, " passed VIRUS scan.  ", Stamp()});
}
